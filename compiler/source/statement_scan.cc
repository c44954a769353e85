#include "compiler/source/statement_scan.h"

#include <cstdint>
#include <cstring>

#include "compiler/source/byte_search.h"

std::string UpperCaseCopy(std::string_view line) {
  std::string upper(line);
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return upper;
}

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

// Appends, then upper-cases the appended bytes in place, eight at a time.
void AppendUpper(std::string& to, std::string_view from) {
  const size_t at = to.size();
  to.append(from);
  char* out = to.data() + at;
  const size_t n = from.size();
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

// Upper-casing does not move a blank, a TAB or an apostrophe, so the words
// of a line are the upper-cased words of its raw text.
template <bool kUpperCase>
void Scan(std::string_view line, StatementWords& words) {
  auto put = [](std::string& to, std::string_view from) {
    if constexpr (kUpperCase) AppendUpper(to, from); else to.append(from);
  };
  std::string* const slots[] = {&words.Word1, &words.Word2, &words.Word3, &words.Word4, &words.Word5};
  auto is_blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  const size_t size = line.size();
  size_t i = 0;
  while (i < size && is_blank(line[i])) ++i;
  size_t word = 0;
  while (i < size) {
    char ch = line[i];
    if (ch == '\'') {
      put(words.Comment, line.substr(i + 1));
      break;
    }
    if (is_blank(ch)) {
      while (i < size && is_blank(line[i])) ++i;
      ++word;
      continue;
    }
    // Copy the run up to the next separator at once: lines may be long.
    size_t end = NextStop(line, i + 1);
    if (word < 5) put(*slots[word], line.substr(i, end - i));
    i = end;
  }
}

}  // namespace

StatementWords ScanStatement(std::string_view line) {
  StatementWords words;
  Scan<false>(line, words);
  return words;
}

void ScanStatementInto(std::string_view line, StatementWords& words) {
  for (std::string* word : {&words.Word1, &words.Word2, &words.Word3, &words.Word4, &words.Word5, &words.Comment})
    word->clear();
  Scan<true>(line, words);
}

uint32_t WordColumn(std::string_view line, int n) {
  size_t i = 0;
  for (int word = 1; i < line.size() && line[i] != '\''; ++word) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] == '\'') break;
    if (word == n) return static_cast<uint32_t>(i + 1);
    i = NextStop(line, i);
  }
  return 0;
}
