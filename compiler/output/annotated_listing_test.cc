#include "compiler/output/annotated_listing.h"

#include <gtest/gtest.h>

#include "compiler/driver/command_line.h"
#include "compiler/testing/memory_compile_testing.h"

namespace {

std::string AnnotatedListing(const std::string& source, const std::string& flags) {
  MemoryFileSystem files;
  files.Put("PROG.PRG", source);
  memory_compile_testing::CompileInMemory(files, ParseCommandLine(flags + " -w --asm PROG", false).Options);
  return files.Contents("PROG.ASL").value_or("<none>");
}

struct Case {
  const char* What;
  const char* Flags;
  const char* Source;
  const char* Shown;  // a piece of the listing, spaces as written
};

// What the notes name, and how statements are summed up.
const Case kCases[] = {
    {"an accumulator bit by its operand and label", "/K64",
     "START = M.0.0\r\nLD START\r\nOUT M.0.1\r\nEND\r\n",
     "A2 E0                     MOV C,ACC.0               1    M.0.0 START\r\n"},
    {"a DPTR load by the byte", "/K64", "LD M.3.1\r\nOUT M.0.1\r\nEND\r\n",
     "MOV DPTR,#9003H           2    M.3\r\n"},
    {"a subroutine call by its label", "/K64", "LD M.0.0\r\nGOSUB SUB\r\nEND\r\nSUB:\r\nRET\r\n",
     "LCALL 200CH               2    -> SUB\r\n"},
    {"a firmware routine by its instruction", "/K64 /E", "LD M.0.0\r\nMOV1 M.1 M.2\r\nEND\r\n",
     "firmware MOV1"},
    {"a far jump by its target", "/K256", "LD M.0.0\r\nGOTO THERE\r\nTHERE:\r\nEND\r\n",
     "MOV DPTR,#2010H           2    far target 02010 THERE\r\n"},
    {"a MOVASC text as data", "/K64", "LD M.0.0\r\nMOVASC M.10 |Hi|\r\nEND\r\n",
     "48 69                     DB 2 bytes                     data in the code: 'Hi'\r\n"},
    {"a conditional call's fewest cycles skip the call", "/K64",
     "LD M.0.0\r\nGOSUB SUB\r\nEND\r\nSUB:\r\nRET\r\n", "5 bytes, at least 2 cycles\r\n"},
    {"the sum of the statements", "/K64", "LD M.0.0\r\nOUT M.0.1\r\nEND\r\n",
     "TOTAL: 3 statements, 10 bytes of code, at least 11 machine cycles\r\n"},
};

TEST(AnnotatedListing, NotesAndCycles) {
  for (const Case& c : kCases) {
    const std::string listing = AnnotatedListing(c.Source, c.Flags);
    EXPECT_NE(listing.find(c.Shown), std::string::npos) << c.What << "\n" << listing;
  }
}

}  // namespace
