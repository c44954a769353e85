#pragma once
// Names, operand texts and file names in the tables are a few bytes to a few
// dozen: they are compared, copied and hashed here with loads of fixed size
// (four, eight or sixteen bytes a step, the last step overlapping the one
// before), where a library call would spend more on choosing its way than on
// the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace short_text {

inline uint64_t Load8(const char* at) {
  uint64_t eight;
  std::memcpy(&eight, at, 8);
  return eight;
}

inline uint32_t Load4(const char* at) {
  uint32_t four;
  std::memcpy(&four, at, 4);
  return four;
}

// The bytes of a text shorter than eight, in one word: two overlapping
// fours, or the first, middle and last byte (the length tells them apart
// where it matters).
inline uint64_t Short(const char* at, size_t n) {
  if (n >= 4) return Load4(at) | static_cast<uint64_t>(Load4(at + n - 4)) << 32;
  if (n == 0) return 0;
  auto byte = [at](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(at[i])); };
  return byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
}

inline bool Same(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  if (n < 8) return Short(a.data(), n) == Short(b.data(), n);
  for (size_t i = 0; i + 8 < n; i += 8)
    if (Load8(a.data() + i) != Load8(b.data() + i)) return false;
  return Load8(a.data() + n - 8) == Load8(b.data() + n - 8);
}

inline void Copy(char* to, std::string_view text) {
  const char* from = text.data();
  const size_t n = text.size();
  if (n >= 16) {
    for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

}  // namespace short_text
