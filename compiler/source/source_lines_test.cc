#include "compiler/source/source_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

// A text handed out in pieces of at most `piece` bytes.
class Pieces : public ByteStream {
 public:
  Pieces(std::string text, size_t piece) : Text(std::move(text)), Piece(piece) {}
  std::optional<size_t> Read(char* into, size_t size) override {
    const size_t n = std::min({size, Piece, Text.size() - Pos});
    Text.copy(into, n, Pos);
    Pos += n;
    return n;
  }

 private:
  std::string Text;
  size_t Piece, Pos = 0;
};

// The lines of a text read whole (moved once, as the loop moves an included
// file's: the lines must survive that), and read in pieces into a buffer of
// several sizes, reused or kept, which must split it the same way. Kept
// lines must still read the same once the whole text is read.
std::vector<std::string> AllLines(const std::string& text) {
  SourceLines whole;
  whole = SourceLines(text);
  const std::vector<std::string> lines = Read(whole);
  for (const size_t buffer : {1, 3, 7, 16, 64}) {
    for (const size_t piece : {size_t{1}, size_t{5}, buffer}) {
      SourceLines reused(std::make_unique<Pieces>(text, piece), SourceLines::Keep::kLastLine, buffer);
      EXPECT_EQ(Read(reused), lines) << text << " buffer " << buffer << " piece " << piece;
      SourceLines kept(std::make_unique<Pieces>(text, piece), SourceLines::Keep::kAllLines, buffer);
      std::vector<std::string_view> views;
      for (bool end = false; !end && !kept.AtEnd();) {
        const std::string_view line = kept.ReadLine(end);
        if (!(end && line.empty())) views.push_back(line);
      }
      EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), lines) << text << " buffer " << buffer;
    }
  }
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

// A read that fails ends the lines there and says so; the first piece is
// read at once, so that a file that cannot be read at all is told at once.
TEST(SourceLines, AFailedReadEndsTheLines) {
  class FailsAfter : public ByteStream {
   public:
    explicit FailsAfter(int pieces) : Left(pieces) {}
    std::optional<size_t> Read(char* into, size_t size) override {
      if (Left-- == 0) return std::nullopt;
      const std::string_view piece = "AB\r\nC";
      const size_t n = std::min(size, piece.size());
      piece.copy(into, n);
      return n;
    }

   private:
    int Left;
  };
  SourceLines none(std::make_unique<FailsAfter>(0), SourceLines::Keep::kLastLine);
  EXPECT_TRUE(none.ReadFailed());
  EXPECT_TRUE(none.AtEnd());
  SourceLines one(std::make_unique<FailsAfter>(1), SourceLines::Keep::kLastLine);
  EXPECT_FALSE(one.ReadFailed());
  bool end = false;
  EXPECT_EQ(one.ReadLine(end), "AB");
  EXPECT_FALSE(end);
  EXPECT_EQ(one.ReadLine(end), "C");
  EXPECT_TRUE(end);
  EXPECT_TRUE(one.ReadFailed());
}

}  // namespace
