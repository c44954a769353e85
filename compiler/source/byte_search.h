#pragma once
// Finding the first of a few byte values in a text, eight bytes a step: the
// scanner and the line splitter run over every byte of the source, so they
// test a whole 64-bit word at once (byte order: the lowest address is the
// lowest byte).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace byte_search {

static_assert(std::endian::native == std::endian::little, "the words are read lowest byte first");

// The high bit of each byte of `x` equal to `ch`, and of no other byte (no
// carry crosses a byte, so bytes may be masked off afterwards).
inline uint64_t BytesEqual(uint64_t x, char ch) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  const uint64_t y = x ^ (static_cast<unsigned char>(ch) * 0x0101010101010101);
  return ~(((y & kLow7) + kLow7) | y | kLow7);
}

template <char... kBytes>
uint64_t Matches(const char* at) {
  uint64_t eight;
  std::memcpy(&eight, at, 8);
  return (BytesEqual(eight, kBytes) | ...);
}

}  // namespace byte_search

// The position of the first of kBytes in `text` from `i`, or text.size().
// The last step reads the text's last eight bytes, with those before `i`
// masked off, so nothing past the end is ever read.
template <char... kBytes>
size_t FindFirstOf(std::string_view text, size_t i) {
  const size_t size = text.size();
  if (size < 8) {
    while (i < size && ((text[i] != kBytes) && ...)) ++i;
    return i;
  }
  for (; i + 8 <= size; i += 8) {
    if (const uint64_t found = byte_search::Matches<kBytes...>(text.data() + i))
      return i + static_cast<size_t>(std::countr_zero(found)) / 8;
  }
  if (i >= size) return size;
  const size_t last = size - 8;
  const uint64_t found =
      byte_search::Matches<kBytes...>(text.data() + last) & (~uint64_t{0} << (8 * (i - last)));
  return found ? last + static_cast<size_t>(std::countr_zero(found)) / 8 : size;
}
