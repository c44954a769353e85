#pragma once
// Splitting one source line into its words: up to five words separated by
// runs of blanks and TABs, and a comment after the first apostrophe.
#include <cstdint>
#include <string>
#include <string_view>

// The upper-cased words of one statement, as views into the upper-cased
// text they were scanned from (valid while it is); absent words are empty.
struct StatementWords {
  std::string_view Word1, Word2, Word3, Word4, Word5;
  std::string_view Comment;
  // Operand i (1..4) is Word(i+1).
  std::string_view Operand(int i) const {
    switch (i) {
      case 1: return Word2;
      case 2: return Word3;
      case 3: return Word4;
      case 4: return Word5;
      default: return {};
    }
  }
};

// The line with the letters a..z in capitals; every other byte unchanged.
std::string UpperCaseCopy(std::string_view line);

// Words of an upper-cased line, viewing it; characters of a sixth or later
// word are dropped.
StatementWords ScanStatement(std::string_view upper_line);

// True when `line` has no words: only blanks and TABs before its end or
// before the apostrophe of a comment (a blank line, a remark). Such a line
// compiles to nothing, so the loop need neither copy nor scan it. Inline:
// the loop asks it of every line, and most lines start with their word.
inline bool HoldsNoWords(std::string_view line) {
  for (char ch : line) {
    if (ch != ' ' && ch != '\t') return ch == '\'';
  }
  return true;
}

// The words of `line` as it was read, upper-cased: views into `line` when
// it has no small letters, else into its upper-cased copy in `upper` (the
// buffer is reused, so a compile loop allocates nothing per line).
void ScanStatementInto(std::string_view line, std::string& upper, StatementWords& words);

// The column (from 1) where word `n` (1..5) of `line` begins, by the same
// rules as the scan; 0 when the line has no such word.
uint32_t WordColumn(std::string_view line, int n);
