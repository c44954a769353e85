#include "compiler/driver/source_lines.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

static_assert(std::endian::native == std::endian::little, "LineEnd reads bytes lowest first");

// The high bit of each byte of `x` equal to `ch`, and of no other byte
// (no carry crosses a byte, so bytes may be masked off afterwards).
uint64_t BytesEqual(uint64_t x, char ch) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  const uint64_t y = x ^ (static_cast<unsigned char>(ch) * 0x0101010101010101);
  return ~(((y & kLow7) + kLow7) | y | kLow7);
}

uint64_t EndsIn(const char* at) {
  uint64_t eight;
  std::memcpy(&eight, at, 8);
  return BytesEqual(eight, '\r') | BytesEqual(eight, '\n');
}

// The position of the first CR or LF from `i`, or the size: one pass,
// eight bytes a step, the last step on the text's last eight bytes with
// those before `i` masked off.
size_t LineEnd(std::string_view text, size_t i) {
  const size_t size = text.size();
  if (size < 8) {
    while (i < size && text[i] != '\r' && text[i] != '\n') ++i;
    return i;
  }
  for (; i + 8 <= size; i += 8) {
    if (const uint64_t found = EndsIn(text.data() + i)) return i + static_cast<size_t>(std::countr_zero(found)) / 8;
  }
  if (i >= size) return size;
  const size_t last = size - 8;
  const uint64_t found = EndsIn(text.data() + last) & (~uint64_t{0} << (8 * (i - last)));
  return found ? last + static_cast<size_t>(std::countr_zero(found)) / 8 : size;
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
