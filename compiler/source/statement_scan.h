#pragma once
// Splitting one source line into its words: up to five words separated by
// runs of blanks and TABs, and a comment after the first apostrophe.
#include <cstdint>
#include <string>
#include <string_view>

// The upper-cased words of one statement; absent words are empty.
struct StatementWords {
  std::string Word1, Word2, Word3, Word4, Word5;
  std::string Comment;
  // Operand i (1..4) is Word(i+1).
  const std::string& Operand(int i) const {
    static const std::string kNone;
    switch (i) {
      case 1: return Word2;
      case 2: return Word3;
      case 3: return Word4;
      case 4: return Word5;
      default: return kNone;
    }
  }
};

// The line with the letters a..z in capitals; every other byte unchanged.
std::string UpperCaseCopy(std::string_view line);

// Words of an upper-cased line; characters of a sixth or later word are dropped.
StatementWords ScanStatement(std::string_view upper_line);

// The same words of `line` as it was read, upper-cased on the way, into
// `words`: its strings are reused, so a compile loop allocates nothing per line.
void ScanStatementInto(std::string_view line, StatementWords& words);

// The column (from 1) where word `n` (1..5) of `line` begins, by the same
// rules as the scan; 0 when the line has no such word.
uint32_t WordColumn(std::string_view line, int n);
