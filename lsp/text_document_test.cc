#include "lsp/text_document.h"

#include <gtest/gtest.h>

namespace {

// Columns are UTF-16 units: "é" is one unit of two bytes, "𝄞" two units of
// four bytes, and a byte that is no UTF-8 one unit.
TEST(TextDocument, CountsColumnsInUtf16Units) {
  struct Case {
    std::string Line;
    std::size_t Bytes;
    uint32_t Units;
  } cases[] = {
      {"LD M.0.0", 3, 3}, {"\xc3\xa9X", 2, 1}, {"\xf0\x9d\x84\x9eX", 4, 2}, {"\xe9X", 1, 1}, {"\xc3", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16Length(c.Line, c.Bytes), c.Units) << c.Line;
    EXPECT_EQ(ByteOffsetOfUnits(c.Line, c.Units), c.Bytes) << c.Line;
  }
}

TEST(TextDocument, AppliesIncrementalChanges) {
  TextDocument doc("LD A\r\nOUT B\r\nEND\r\n", 1);
  doc.Replace({1, 4}, {1, 5}, "C", 2);  // OUT B -> OUT C
  doc.Replace({0, 4}, {1, 0}, "\r\nAND D\r\n", 3);
  doc.Replace({9, 0}, {9, 9}, "' past the end", 4);
  EXPECT_EQ(doc.Text(), "LD A\r\nAND D\r\nOUT C\r\nEND\r\n' past the end");
  EXPECT_EQ(doc.Line(2), "OUT C");
  EXPECT_EQ(doc.LineCount(), 5u);
  EXPECT_EQ(doc.Version(), 4);
  EXPECT_EQ(doc.Offset({0, 99}), 4u);  // clamped to the line's end
}

}  // namespace
