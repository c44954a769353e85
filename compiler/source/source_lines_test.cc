#include "compiler/source/source_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> AllLines(const std::string& text) {
  SourceLines lines(text);
  std::vector<std::string> out;
  while (!lines.AtEnd()) {
    bool end = false;
    std::string line(lines.ReadLine(end));
    if (end && line.empty()) break;
    out.push_back(line);
  }
  return out;
}

TEST(SourceLines, EveryLineEnd) {
  using L = std::vector<std::string>;
  EXPECT_EQ(AllLines("A\r\nB\r\n"), (L{"A", "B"}));
  EXPECT_EQ(AllLines("A\nB\n"), (L{"A", "B"}));
  EXPECT_EQ(AllLines("A\rB\r"), (L{"A", "B"}));
  EXPECT_EQ(AllLines("A\n\rB"), (L{"A", "", "B"}));  // LF then a lone CR: two line ends
  EXPECT_EQ(AllLines("A\r\n\r\nB"), (L{"A", "", "B"}));
  EXPECT_EQ(AllLines("END"), (L{"END"}));            // no line end at the end
  EXPECT_EQ(AllLines("END\r\n\r\n"), (L{"END"}));    // an empty last line is not counted
  EXPECT_EQ(AllLines(""), (L{}));
  EXPECT_EQ(AllLines("\r\n"), (L{}));
  EXPECT_EQ(AllLines(std::string("A\0B\r\n", 5)), (L{std::string("A\0B", 3)}));
  EXPECT_EQ(AllLines("A\rB\nC\r\nD\n\nE\rF"), (L{"A", "B", "C", "D", "", "E", "F"}));  // mixed ends
  EXPECT_EQ(AllLines("0123456789ABCDEF\r\n01234567\r01234567\xff\x8d\n\n\r"),
            (L{"0123456789ABCDEF", "01234567", "01234567\xff\x8d", ""}));  // long lines, high bytes
}

TEST(SourceLines, ByteOrderMarkAndEndOfFileByteBelongToNoLine) {
  using L = std::vector<std::string>;
  EXPECT_EQ(AllLines("\xEF\xBB\xBF" "END\r\n"), (L{"END"}));
  EXPECT_EQ(AllLines("END\r\n\x1A"), (L{"END"}));  // alone on the last line: no line
  EXPECT_EQ(AllLines("END\x1A"), (L{"END"}));
  EXPECT_EQ(AllLines("\xEF\xBB\xBF" "A\r\nB\r\n\x1A"), (L{"A", "B"}));
  EXPECT_EQ(AllLines("\xEF\xBB\xBF"), (L{}));
  EXPECT_EQ(AllLines("\x1A"), (L{}));
  // Only at the very start and the very end.
  EXPECT_EQ(AllLines("A\r\n\xEF\xBB\xBF" "B\r\n"), (L{"A", "\xEF\xBB\xBF" "B"}));
  EXPECT_EQ(AllLines("A\x1A\r\nB"), (L{"A\x1A", "B"}));
  EXPECT_EQ(AllLines("A\r\n\x1A\x1A"), (L{"A", "\x1A"}));
  EXPECT_EQ(AllLines("\xEF\xBB" "A"), (L{"\xEF\xBB" "A"}));
}

}  // namespace
