#include "compiler/source/source_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Read(SourceLines& lines) {
  std::vector<std::string> out;
  while (!lines.AtEnd()) {
    bool end = false;
    std::string line(lines.ReadLine(end));
    if (end && line.empty()) break;
    out.push_back(line);
  }
  return out;
}

// The lines of a text kept by SourceLines (moved once, as the loop moves an
// included file's: a short text must survive that) and of one only viewed.
std::vector<std::string> AllLines(const std::string& text) {
  SourceLines kept;
  kept = SourceLines(text);
  SourceLines viewed = SourceLines::Of(text);
  std::vector<std::string> lines = Read(kept);
  EXPECT_EQ(Read(viewed), lines) << text;
  return lines;
}

TEST(SourceLines, EveryLineEnd) {
  using L = std::vector<std::string>;
  EXPECT_EQ(AllLines("A\r\nB\r\n"), (L{"A", "B"}));
  EXPECT_EQ(AllLines("A\nB\n"), (L{"A", "B"}));
  EXPECT_EQ(AllLines("A\rB\r"), (L{"A", "B"}));
  EXPECT_EQ(AllLines("A\n\rB"), (L{"A", "", "B"}));  // LF then a lone CR: two line ends
  EXPECT_EQ(AllLines("A\r\n\r\nB"), (L{"A", "", "B"}));
  EXPECT_EQ(AllLines("END"), (L{"END"}));          // no line end at the end
  EXPECT_EQ(AllLines("END\r\n\r\n"), (L{"END"}));  // an empty last line is not counted
  EXPECT_EQ(AllLines(""), (L{}));
  EXPECT_EQ(AllLines("\r\n"), (L{}));
  EXPECT_EQ(AllLines(std::string("A\0B\r\n", 5)), (L{std::string("A\0B", 3)}));
  EXPECT_EQ(AllLines("A\rB\nC\r\nD\n\nE\rF"), (L{"A", "B", "C", "D", "", "E", "F"}));  // mixed ends
  EXPECT_EQ(AllLines("0123456789ABCDEF\r\n01234567\r01234567\xff\x8d\n\n\r"),
            (L{"0123456789ABCDEF", "01234567", "01234567\xff\x8d", ""}));  // long lines, high bytes
}

// Every length of line around the word steps of the search, with each
// line end, against a plain byte-by-byte split.
TEST(SourceLines, EveryLengthAgainstAPlainSplit) {
  for (const char* end : {"\r\n", "\r", "\n"}) {
    std::string text;
    std::vector<std::string> expected;
    for (size_t length = 0; length < 40; ++length) {
      expected.push_back(std::string(length, 'x'));
      text += expected.back() + end;
    }
    for (const std::string& tail : {std::string(), std::string("END"), std::string("ABCDEFGHIJ")}) {
      std::vector<std::string> lines = expected;
      if (!tail.empty()) lines.push_back(tail);
      EXPECT_EQ(AllLines(text + tail), lines) << tail;
    }
  }
}

// Lines longer than the search window, and files with one kind of line end only.
TEST(SourceLines, LongLinesAndLoneLineEnds) {
  using L = std::vector<std::string>;
  const std::string long_line(2000, 'x');
  EXPECT_EQ(AllLines(long_line + "\r\n" + long_line + "\rB\n"), (L{long_line, long_line, "B"}));
  EXPECT_EQ(AllLines("A\r" + long_line + "\nB"), (L{"A", long_line, "B"}));
  std::string lone_crs, lone_lfs;
  L lines;
  for (int i = 0; i < 1000; ++i) {
    lines.push_back("LD M." + std::to_string(i) + ".0");
    lone_crs += lines.back() + "\r";
    lone_lfs += lines.back() + "\n";
  }
  EXPECT_EQ(AllLines(lone_crs), lines);
  EXPECT_EQ(AllLines(lone_lfs), lines);
}

TEST(SourceLines, ByteOrderMarkAndEndOfFileByteBelongToNoLine) {
  using L = std::vector<std::string>;
  EXPECT_EQ(AllLines("\xEF\xBB\xBF"
                     "END\r\n"),
            (L{"END"}));
  EXPECT_EQ(AllLines("END\r\n\x1A"), (L{"END"}));  // alone on the last line: no line
  EXPECT_EQ(AllLines("END\x1A"), (L{"END"}));
  EXPECT_EQ(AllLines("\xEF\xBB\xBF"
                     "A\r\nB\r\n\x1A"),
            (L{"A", "B"}));
  EXPECT_EQ(AllLines("\xEF\xBB\xBF"), (L{}));
  EXPECT_EQ(AllLines("\x1A"), (L{}));
  // Only at the very start and the very end.
  EXPECT_EQ(AllLines("A\r\n\xEF\xBB\xBF"
                     "B\r\n"),
            (L{"A",
               "\xEF\xBB\xBF"
               "B"}));
  EXPECT_EQ(AllLines("A\x1A\r\nB"), (L{"A\x1A", "B"}));
  EXPECT_EQ(AllLines("A\r\n\x1A\x1A"), (L{"A", "\x1A"}));
  EXPECT_EQ(AllLines("\xEF\xBB"
                     "A"),
            (L{"\xEF\xBB"
               "A"}));
}

}  // namespace
