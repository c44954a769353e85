#include "compiler/source/statement_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct ScanCase {
  const char* Line;
  const char* W1;
  const char* W2;
  const char* W3;
  const char* W4;
  const char* W5;
  const char* Comment;
};

TEST(ScanStatement, WordsAndComment) {
  const ScanCase cases[] = {
      {"   ld m.0.0   ' start", "LD", "M.0.0", "", "", "", " START"},
      {"LD M.0.0'x", "LD", "M.0.0", "", "", "", "X"},
      {"A B C D E F G", "A", "B", "C", "D", "E", ""},
      {"\tMOV1\t\tM.0  \t M.1", "MOV1", "M.0", "M.1", "", "", ""},
      {"", "", "", "", "", "", ""},
      {"    ", "", "", "", "", "", ""},
      {"  ' only a comment", "", "", "", "", "", " ONLY A COMMENT"},
      {"X = M.0 'it's", "X", "=", "M.0", "", "", "IT'S"},
      {"MOVASC M.0 |a b|", "MOVASC", "M.0", "|A", "B|", "", ""},
      {"\"text 'quoted\"", "\"TEXT", "", "", "", "", "QUOTED\""},
      {"LD   ", "LD", "", "", "", "", ""},
      {"5 >Hi there", "5", ">HI", "THERE", "", "", ""},
      {"operand_label_00042 = m.999.7 ' caf\xe9 {z} `a`", "OPERAND_LABEL_00042", "=", "M.999.7", "", "",
       " CAF\xe9 {Z} `A`"},
      {"abcdefghijklmnopqrstuvwxyz@[`{\x80\xe1\xfa", "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{\x80\xe1\xfa", "", "", "",
       "", ""},
      {"longmnemonic\tan_operand_of_some_length'and,a'comment", "LONGMNEMONIC", "AN_OPERAND_OF_SOME_LENGTH",
       "", "", "", "AND,A'COMMENT"},
      {"a2345678 b23456789 c234567 d2345678901234567 e\x80\xa0'f", "A2345678", "B23456789", "C234567",
       "D2345678901234567", "E\x80\xa0", "F"},
  };
  // The compile loop scans the raw line into one buffer and StatementWords, reused.
  std::string upper;
  StatementWords reused;
  for (const ScanCase& c : cases) {
    const std::string copy = UpperCaseCopy(c.Line);
    StatementWords copied = ScanStatement(copy);
    ScanStatementInto(c.Line, upper, reused);
    for (const StatementWords* w : {&copied, &reused}) {
      EXPECT_EQ(w->Word1, c.W1) << c.Line;
      EXPECT_EQ(w->Word2, c.W2) << c.Line;
      EXPECT_EQ(w->Word3, c.W3) << c.Line;
      EXPECT_EQ(w->Word4, c.W4) << c.Line;
      EXPECT_EQ(w->Word5, c.W5) << c.Line;
      EXPECT_EQ(w->Comment, c.Comment) << c.Line;
    }
    // Each word's column is where the scan found it; a missing word has none.
    const std::string upper = UpperCaseCopy(c.Line);
    for (int n = 1; n <= 5; ++n) {
      const std::string_view expected = n == 1 ? reused.Word1 : reused.Operand(n - 1);
      const uint32_t column = WordColumn(c.Line, n);
      if (expected.empty()) {
        EXPECT_EQ(column, 0u) << c.Line << " word " << n;
      } else {
        ASSERT_GT(column, 0u) << c.Line << " word " << n;
        EXPECT_EQ(upper.compare(column - 1, expected.size(), expected), 0) << c.Line << " word " << n;
      }
    }
  }
}

// Agrees with the scan: a line has no words exactly when its Word1 is empty.
TEST(HoldsNoWords, OnlyBlanksBeforeTheComment) {
  const std::string_view lines[] = {
      "", "  \t ", "'", " \t' LD M.0.0", "LD", "  x 'y", "\t\"t", std::string_view("\0", 1), "\x1A", "=' x"};
  for (std::string_view line : lines)
    EXPECT_EQ(HoldsNoWords(line), ScanStatement(line).Word1.empty()) << line;
}

TEST(UpperCaseCopy, OnlyLettersAToZ) {
  EXPECT_EQ(UpperCaseCopy(std::string("ab\xe9\xff z\0q", 8)), std::string("AB\xe9\xff Z\0Q", 8));
}

// The scan as the language states it, a byte at a time: the comment from the
// first apostrophe on, the first five runs of bytes other than blanks and
// TABs before it, all with a..z in capitals.
struct PlainWords {
  std::vector<std::string> Words;
  std::string Comment;
};

PlainWords PlainScan(std::string_view line) {
  std::string upper(line);
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  PlainWords plain;
  const size_t quote = upper.find('\'');
  if (quote != std::string::npos) plain.Comment = upper.substr(quote + 1);
  std::string word;
  for (size_t i = 0; i <= std::min(quote, upper.size()); ++i) {
    if (i == std::min(quote, upper.size()) || upper[i] == ' ' || upper[i] == '\t') {
      if (!word.empty() && plain.Words.size() < 5) plain.Words.push_back(word);
      word.clear();
    } else {
      word += upper[i];
    }
  }
  plain.Words.resize(5);
  return plain;
}

// Lines of every length up to well past the 64 bytes scanned in one pass,
// of the bytes that matter to the scan (separators, the edges of a..z, high
// bytes, NUL) and of statement shapes, against the plain scan.
TEST(ScanStatement, GeneratedLinesAgainstAPlainScan) {
  const std::string bytes = std::string(" \t'azAZ`{@[M.09_=\x80\xe1\xfa\xff\x1A") + '\0';
  const std::vector<std::string> pieces = {"LD",        "m.12.3",         " ", "\t",     "'",
                                           " ' remark", "IN_000123_PUMP", "=", "andnot", "   "};
  std::mt19937 random(22);
  std::string upper;
  StatementWords words;
  for (int n = 0; n < 30000; ++n) {
    std::string line;
    const size_t length = random() % 140;
    if (n % 2) {
      while (line.size() < length) line += pieces[random() % pieces.size()];
    } else {
      while (line.size() < length) line += bytes[random() % bytes.size()];
    }
    const PlainWords plain = PlainScan(line);
    ScanStatementInto(line, upper, words);
    const std::string copy = UpperCaseCopy(line);
    const StatementWords copied = ScanStatement(copy);
    for (const StatementWords* w : {static_cast<const StatementWords*>(&words), &copied}) {
      const std::string_view got[] = {w->Word1, w->Word2, w->Word3, w->Word4, w->Word5};
      for (int i = 0; i < 5; ++i) ASSERT_EQ(got[i], plain.Words[i]) << '"' << line << "\" word " << i + 1;
      ASSERT_EQ(w->Comment, plain.Comment) << '"' << line << '"';
    }
  }
}

}  // namespace
