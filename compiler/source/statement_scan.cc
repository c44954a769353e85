#include "compiler/source/statement_scan.h"

#include <array>
#include <cstdint>
#include <cstring>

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

// True when `text` holds a letter a..z, eight bytes a step.
bool HasLowerCase(std::string_view text) {
  const size_t n = text.size();
  if (n < 8) {
    for (char ch : text)
      if (ch >= 'a' && ch <= 'z') return true;
    return false;
  }
  auto lower_at = [&text](size_t i) {
    uint64_t eight;
    std::memcpy(&eight, text.data() + i, 8);
    return UpperEight(eight) != eight;
  };
  for (size_t i = 0; i + 8 <= n; i += 8)
    if (lower_at(i)) return true;
  return n % 8 != 0 && lower_at(n - 8);
}

// What a byte is to the scanner: statements are short, so a table look-up
// per byte beats searching for the next separator word by word.
enum ByteKind : uint8_t { kWordByte, kBlank, kQuote };

constexpr auto kKinds = [] {
  std::array<ByteKind, 256> kinds{};
  kinds[' '] = kinds['\t'] = kBlank;
  kinds['\''] = kQuote;
  return kinds;
}();

ByteKind KindOf(char ch) { return kKinds[static_cast<unsigned char>(ch)]; }

}  // namespace

std::string UpperCaseCopy(std::string_view line) {
  std::string upper(line);
  UpperInPlace(upper);
  return upper;
}

namespace {

// The words of `line` into `words`, which holds no word yet. Pointers, not
// substr: the bounds are the loop's own.
void ScanWords(std::string_view line, StatementWords& words) {
  std::string_view* const slots[] = {&words.Word1, &words.Word2, &words.Word3, &words.Word4, &words.Word5};
  const char* at = line.data();
  const char* const end = at + line.size();
  for (size_t word = 0;; ++word) {
    while (at != end && KindOf(*at) == kBlank) ++at;
    if (at == end) break;
    if (*at == '\'') {
      words.Comment = std::string_view(at + 1, static_cast<size_t>(end - at - 1));
      break;
    }
    const char* const start = at;
    while (at != end && KindOf(*at) == kWordByte) ++at;
    if (word < 5) *slots[word] = std::string_view(start, static_cast<size_t>(at - start));
  }
}

}  // namespace

StatementWords ScanStatement(std::string_view line) {
  StatementWords words;
  ScanWords(line, words);
  return words;
}

bool HoldsNoWords(std::string_view line) {
  for (char ch : line) {
    if (ch != ' ' && ch != '\t') return ch == '\'';
  }
  return true;
}

// Upper-casing moves no blank, TAB or apostrophe, so the words of the
// upper-cased line are the upper-cased words of the line. A line without
// small letters is its own upper-cased copy.
void ScanStatementInto(std::string_view line, std::string& upper, StatementWords& words) {
  words = StatementWords{};
  if (!HasLowerCase(line)) {
    ScanWords(line, words);
    return;
  }
  upper.assign(line);
  UpperInPlace(upper);
  ScanWords(upper, words);
}

uint32_t WordColumn(std::string_view line, int n) {
  const size_t size = line.size();
  size_t i = 0;
  for (int word = 1;; ++word) {
    while (i < size && KindOf(line[i]) == kBlank) ++i;
    if (i == size || line[i] == '\'') return 0;
    if (word == n) return static_cast<uint32_t>(i + 1);
    while (i < size && KindOf(line[i]) == kWordByte) ++i;
  }
}
