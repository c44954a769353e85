#include "compiler/source/statement_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "compiler/source/byte_search.h"

namespace {

// Eight bytes at once: a byte gets 0x20 off where it is 'a'..'z'; every
// other byte stays.
uint64_t UpperEight(uint64_t x) { return x ^ (byte_search::LowerBytes(x) >> 2); }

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

// `line` with a..z in capitals into `upper`, 16 bytes a step (the last step
// of a line of 16 bytes or more again over its last 16 bytes).
void UpperCopy(std::string_view line, std::string& upper) {
  const size_t n = line.size();
  upper.resize(n);
  if (n < byte_search::kBlock) {
    std::memcpy(upper.data(), line.data(), n);
    UpperInPlace(upper);
    return;
  }
  for (size_t i = 0; i + byte_search::kBlock <= n; i += byte_search::kBlock)
    byte_search::UpperBlock(line.data() + i, upper.data() + i);
  if (n % byte_search::kBlock != 0)
    byte_search::UpperBlock(line.data() + n - byte_search::kBlock, upper.data() + n - byte_search::kBlock);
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

namespace {

using byte_search::BlockMasks;

// The masks of a whole line of at most 64 bytes, one bit a byte.
struct LineMasks {
  uint64_t Blank = 0, Quote = 0, Lower = 0;
  void Put(const BlockMasks& m, size_t at) {
    Blank |= static_cast<uint64_t>(m.Blank) << at;
    Quote |= static_cast<uint64_t>(m.Quote) << at;
    Lower |= static_cast<uint64_t>(m.Lower) << at;
  }
};

constexpr size_t kMaskedLength = 64;

// Masks of the first min(size, 64) bytes of `line`, 16 a step; the last
// step of a longer line reads the line's last 16 bytes again and drops
// those already seen, so nothing past the line is read.
LineMasks MasksOf(std::string_view line) {
  const size_t n = std::min(line.size(), kMaskedLength);
  const char* at = line.data();
  LineMasks masks;
  if (line.size() < byte_search::kBlock) {
    masks.Put(byte_search::MasksOf(byte_search::LoadShort(at, n)), 0);
    return masks;
  }
  // The last block ends with the masked bytes; those it shares with the
  // block before are dropped.
  auto put_last = [&masks, at, n](size_t i) {
    const size_t back = i + byte_search::kBlock - n;
    BlockMasks last = byte_search::MasksAt(at + n - byte_search::kBlock);
    last.Blank >>= back;
    last.Quote >>= back;
    last.Lower >>= back;
    masks.Put(last, i);
  };
  masks.Put(byte_search::MasksAt(at), 0);
  if (n <= 2 * byte_search::kBlock) {  // most statements: two blocks, no loop
    put_last(byte_search::kBlock);
    return masks;
  }
  size_t i = byte_search::kBlock;
  for (; i + byte_search::kBlock <= n; i += byte_search::kBlock) masks.Put(byte_search::MasksAt(at + i), i);
  if (i < n) put_last(i);
  return masks;
}

// The words of the first `limit` bytes of a line whose blanks are `blank`,
// as views into `base` (the line or its upper-cased copy): each word is the
// lowest run of ones left in the mask of word bytes.
void WordsOfMask(const char* base, uint64_t blank, size_t limit, StatementWords& words) {
  uint64_t rest = ~blank & (limit >= 64 ? ~uint64_t{0} : (uint64_t{1} << limit) - 1);
  auto next = [base, &rest]() -> std::string_view {
    if (!rest) return {};
    const int start = std::countr_zero(rest);
    const int length = std::countr_one(rest >> start);
    rest &= rest + (rest & (~rest + 1));  // that run cleared
    return std::string_view(base + start, static_cast<size_t>(length));
  };
  words.Word1 = next();
  words.Word2 = next();
  words.Word3 = next();
  words.Word4 = next();
  words.Word5 = next();
}

}  // namespace

// Upper-casing moves no blank, TAB or apostrophe, so the words of the
// upper-cased line are the upper-cased words of the line. A line without
// small letters is its own upper-cased copy. One pass classifies every
// byte of a line of up to 64 bytes whose statement ends within them (before
// the comment); the words are then the runs between blanks of its mask.
void ScanStatementInto(std::string_view line, std::string& upper, StatementWords& words) {
  const LineMasks masks = MasksOf(line);
  const size_t limit = masks.Quote ? static_cast<size_t>(std::countr_zero(masks.Quote)) : line.size();
  if (limit > kMaskedLength) {
    words = StatementWords{};
    if (!HasLowerCase(line)) {
      ScanWords(line, words);
      return;
    }
    upper.assign(line);
    UpperInPlace(upper);
    ScanWords(upper, words);
    return;
  }
  const char* base = line.data();
  if (masks.Lower || (line.size() > kMaskedLength && HasLowerCase(line.substr(kMaskedLength)))) {
    UpperCopy(line, upper);
    base = upper.data();
  }
  WordsOfMask(base, masks.Blank, limit, words);
  words.Comment =
      limit < line.size() ? std::string_view(base + limit + 1, line.size() - limit - 1) : std::string_view();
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
