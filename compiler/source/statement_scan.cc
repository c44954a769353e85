#include "compiler/source/statement_scan.h"

#include <cstdint>
#include <cstring>

#include "compiler/source/byte_search.h"

namespace {

// Eight bytes at once: a byte gets 0x20 off where it is 'a'..'z' (its
// high bit clear, at least 'a' and not past 'z'); every other byte stays.
uint64_t UpperEight(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  const uint64_t low = x & (0x7F * kOnes);
  const uint64_t from_a = low + (0x80 - 'a') * kOnes;
  const uint64_t past_z = low + (0x80 - 'z' - 1) * kOnes;
  const uint64_t lower = from_a & ~past_z & ~x & (0x80 * kOnes);
  return x ^ (lower >> 2);
}

char UpperChar(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Upper-cases `text` in place, eight bytes at a time.
void UpperInPlace(std::string& text) {
  char* out = text.data();
  const size_t n = text.size();
  if (n < 8) {
    for (size_t i = 0; i < n; ++i) out[i] = UpperChar(out[i]);
    return;
  }
  auto upper_at = [out](size_t i) {
    uint64_t eight;
    std::memcpy(&eight, out + i, 8);
    eight = UpperEight(eight);
    std::memcpy(out + i, &eight, 8);
  };
  for (size_t i = 0; i + 8 <= n; i += 8) upper_at(i);
  // The last eight again, overlapping: upper-casing twice changes nothing.
  if (n % 8 != 0) upper_at(n - 8);
}

// The position of the first word end (a blank, a TAB or the apostrophe of a
// comment) in `line` from `i`, or its size.
size_t NextStop(std::string_view line, size_t i) { return FindFirstOf<' ', '\t', '\''>(line, i); }

}  // namespace

std::string UpperCaseCopy(std::string_view line) {
  std::string upper(line);
  UpperInPlace(upper);
  return upper;
}

StatementWords ScanStatement(std::string_view line) {
  StatementWords words;
  std::string_view* const slots[] = {&words.Word1, &words.Word2, &words.Word3, &words.Word4, &words.Word5};
  auto is_blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  const size_t size = line.size();
  size_t i = 0;
  while (i < size && is_blank(line[i])) ++i;
  size_t word = 0;
  while (i < size) {
    char ch = line[i];
    if (ch == '\'') {
      words.Comment = line.substr(i + 1);
      break;
    }
    if (is_blank(ch)) {
      while (i < size && is_blank(line[i])) ++i;
      ++word;
      continue;
    }
    // The run up to the next separator at once: lines may be long.
    size_t end = NextStop(line, i + 1);
    if (word < 5) *slots[word] = line.substr(i, end - i);
    i = end;
  }
  return words;
}

bool HoldsNoWords(std::string_view line) {
  for (char ch : line) {
    if (ch != ' ' && ch != '\t') return ch == '\'';
  }
  return true;
}

// Upper-casing moves no blank, TAB or apostrophe, so the words of the
// upper-cased line are the upper-cased words of the line.
void ScanStatementInto(std::string_view line, std::string& upper, StatementWords& words) {
  upper.assign(line);
  UpperInPlace(upper);
  words = ScanStatement(upper);
}
