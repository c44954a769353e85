#include "compiler/output/listing_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "compiler/driver/command_line.h"
#include "compiler/testing/memory_compile_testing.h"

namespace {

// A field as printf writes it: " %u" or " %05XH" in 12 columns.
std::string Field(unsigned value, bool address = false) {
  char text[16];
  std::snprintf(text, sizeof text, address ? " %05XH" : " %u", value);
  std::string field = text;
  field.resize(12, ' ');
  return field;
}

// The fields of every row of a listing long enough that each number grows a
// digit (line 9 to 10, 99 to 100, 999 to 1000; an included file's line 9 to
// 10) and stays the same across rows, against printf's.
TEST(ListingFile, EveryFieldAsPrintfWritesIt) {
  MemoryFileSystem files;
  std::string part, program;
  for (int i = 0; i < 12; ++i) part += i % 3 ? "' part\r\n" : "LD M.1.1\r\n";
  for (int i = 1; i < 1005; ++i)
    program += i == 500 ? "INCLUDE PART\r\n" : i % 4 ? "' remark\r\n" : "OUT M.0.1\r\n";
  files.Put("PART.PRG", part);
  files.Put("PROG.PRG", "LD M.0.0\r\n" + program + "END\r\n");
  memory_compile_testing::CompileInMemory(files, ParseCommandLine("/K64 /L -w PROG", false).Options);
  const std::string listing = files.Contents("PROG.LST").value_or("");
  size_t at = listing.find("PrgLine\r\n");
  ASSERT_NE(at, std::string::npos) << listing.substr(0, 200);
  at += 9;
  unsigned number_row = 0, include_row = 0, rows = 0;
  for (; at < listing.size(); at += 142, ++rows) {
    const std::string row = listing.substr(at, 142);
    ASSERT_EQ(row.substr(140), "\r\n") << rows;
    // Line 501 includes the part: its 12 rows are numbered 501 and 1 to 12;
    // the line numbers of the program go on after them, the last include
    // line number stays.
    const bool included = rows > 500 && rows <= 512;
    number_row = included ? 501 : number_row + 1;
    include_row = included ? include_row + 1 : include_row;
    EXPECT_EQ(row.substr(0, 12), Field(number_row)) << row;
    EXPECT_EQ(row.substr(12, 12), Field(include_row)) << row;
    const unsigned step = std::stoul(row.substr(24, 12)),
                   pointer = std::stoul(row.substr(36, 12), nullptr, 16),
                   length = std::stoul(row.substr(48, 12));
    EXPECT_EQ(row.substr(24, 36), Field(step) + Field(pointer, true) + Field(length)) << row;
  }
  EXPECT_EQ(rows, 1006u + 12u);  // the first line, 1,004, END, the part
}

}  // namespace
