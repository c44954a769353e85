#include "compiler/driver/source_lines.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

static_assert(std::endian::native == std::endian::little, "LineEnd reads bytes lowest first");

// The high bit of each byte of `x` equal to `ch`, exact up to the lowest
// such byte (a borrow may mark bytes above it).
uint64_t BytesEqual(uint64_t x, char ch) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  const uint64_t y = x ^ (static_cast<unsigned char>(ch) * kOnes);
  return (y - kOnes) & ~y & (0x80 * kOnes);
}

// The position of the first CR or LF from `i`, or the size: one pass over
// the line, eight bytes a step.
size_t LineEnd(std::string_view text, size_t i) {
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t eight;
    std::memcpy(&eight, text.data() + i, 8);
    const uint64_t found = BytesEqual(eight, '\r') | BytesEqual(eight, '\n');
    if (found) return i + static_cast<size_t>(std::countr_zero(found)) / 8;
  }
  while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
  return i;
}

}  // namespace

std::string_view SourceLines::ReadLine(bool& reached_end) {
  const size_t start = pos_;
  const size_t end = LineEnd(text_, start);
  pos_ = end;
  if (pos_ < text_.size()) {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }
  reached_end = AtEnd();
  return std::string_view(text_).substr(start, end - start);
}
