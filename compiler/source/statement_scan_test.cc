#include "compiler/source/statement_scan.h"

#include <gtest/gtest.h>

namespace {

struct ScanCase {
  const char* line;
  const char* w1;
  const char* w2;
  const char* w3;
  const char* w4;
  const char* w5;
  const char* comment;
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
      {"operand_label_00042 = m.999.7 ' caf\xe9 {z} `a`", "OPERAND_LABEL_00042", "=", "M.999.7", "", "", " CAF\xe9 {Z} `A`"},
      {"abcdefghijklmnopqrstuvwxyz@[`{\x80\xe1\xfa", "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{\x80\xe1\xfa", "", "", "", "", ""},
      {"longmnemonic\tan_operand_of_some_length'and,a'comment", "LONGMNEMONIC", "AN_OPERAND_OF_SOME_LENGTH", "", "", "",
       "AND,A'COMMENT"},
      {"a2345678 b23456789 c234567 d2345678901234567 e\x80\xa0'f", "A2345678", "B23456789", "C234567",
       "D2345678901234567", "E\x80\xa0", "F"},
  };
  // The compile loop scans the raw line into one StatementWords, reused.
  StatementWords reused;
  for (const ScanCase& c : cases) {
    StatementWords copied = ScanStatement(UpperCaseCopy(c.line));
    ScanStatementInto(c.line, reused);
    for (const StatementWords* w : {&copied, &reused}) {
      EXPECT_EQ(w->Word1, c.w1) << c.line;
      EXPECT_EQ(w->Word2, c.w2) << c.line;
      EXPECT_EQ(w->Word3, c.w3) << c.line;
      EXPECT_EQ(w->Word4, c.w4) << c.line;
      EXPECT_EQ(w->Word5, c.w5) << c.line;
      EXPECT_EQ(w->Comment, c.comment) << c.line;
    }
    // Each word's column is where the scan found it; a missing word has none.
    const std::string upper = UpperCaseCopy(c.line);
    for (int n = 1; n <= 5; ++n) {
      const std::string& expected = n == 1 ? reused.Word1 : reused.Operand(n - 1);
      const uint32_t column = WordColumn(c.line, n);
      if (expected.empty()) {
        EXPECT_EQ(column, 0u) << c.line << " word " << n;
      } else {
        ASSERT_GT(column, 0u) << c.line << " word " << n;
        EXPECT_EQ(upper.compare(column - 1, expected.size(), expected), 0) << c.line << " word " << n;
      }
    }
  }
}

TEST(UpperCaseCopy, OnlyLettersAToZ) {
  EXPECT_EQ(UpperCaseCopy(std::string("ab\xe9\xff z\0q", 8)), std::string("AB\xe9\xff Z\0Q", 8));
}

}  // namespace
