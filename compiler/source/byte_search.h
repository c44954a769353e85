#pragma once
// Classifying sixteen bytes of a text in one step: the line splitter and the
// scanner run over every byte of the source, so they test a whole block at
// once and walk the result as a bit mask (bit i stands for byte i). Where
// the processor has 16-byte vectors (SSE2: every x86-64) a block takes a
// handful of instructions; elsewhere two 64-bit words do the same work.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace byte_search {

static_assert(std::endian::native == std::endian::little, "the words are read lowest byte first");

constexpr size_t kBlock = 16;

// What the scanner asks of a block: one bit a byte in each mask.
struct BlockMasks {
  uint32_t Blank = 0;  // a blank or a TAB
  uint32_t Quote = 0;  // an apostrophe
  uint32_t Lower = 0;  // a letter a..z
};

// A block as two words, byte 0 the lowest of Low.
struct Block {
  uint64_t Low = 0, High = 0;
};

inline uint64_t Load8(const char* at) {
  uint64_t eight;
  std::memcpy(&eight, at, 8);
  return eight;
}

inline Block Load16(const char* at) { return {Load8(at), Load8(at + 8)}; }

// The first `n` (< 16) bytes at `at`, zeros after them; nothing past them
// is read. Overlapping loads instead of a byte loop.
inline Block LoadShort(const char* at, size_t n) {
  if (n >= 8) return {Load8(at), n == 8 ? 0 : Load8(at + n - 8) >> (8 * (16 - n))};
  if (n >= 4) {
    uint32_t first, last;
    std::memcpy(&first, at, 4);
    std::memcpy(&last, at + n - 4, 4);
    return {first | static_cast<uint64_t>(last) << (8 * (n - 4)), 0};
  }
  uint64_t low = 0;
  for (size_t i = 0; i < n; ++i) low |= static_cast<uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
  return {low, 0};
}

// The high bit of each byte of `x` equal to `ch`, and of no other byte (no
// carry crosses a byte, so bytes may be masked off afterwards).
inline uint64_t BytesEqual(uint64_t x, char ch) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  const uint64_t y = x ^ (static_cast<unsigned char>(ch) * 0x0101010101010101);
  return ~(((y & kLow7) + kLow7) | y | kLow7);
}

// The high bit of each byte of `x` that is 'a'..'z' (its high bit clear, at
// least 'a' and not past 'z').
inline uint64_t LowerBytes(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  const uint64_t low = x & (0x7F * kOnes);
  const uint64_t from_a = low + (0x80 - 'a') * kOnes;
  const uint64_t past_z = low + (0x80 - 'z' - 1) * kOnes;
  return from_a & ~past_z & ~x & (0x80 * kOnes);
}

// The high bits of a word's bytes (no other bit set) as eight bits.
inline uint32_t HighBits(uint64_t high) {
  return static_cast<uint32_t>((((high >> 7) & 0x0101010101010101) * 0x0102040810204080) >> 56);
}

// The masks without vectors.
inline BlockMasks PortableMasks(Block b) {
  auto masks = [](uint64_t x) {
    return BlockMasks{HighBits(BytesEqual(x, ' ') | BytesEqual(x, '\t')), HighBits(BytesEqual(x, '\'')),
                      HighBits(LowerBytes(x))};
  };
  const BlockMasks low = masks(b.Low), high = masks(b.High);
  return {low.Blank | high.Blank << 8, low.Quote | high.Quote << 8, low.Lower | high.Lower << 8};
}

// The block with a..z in capitals (0x20 off), without vectors.
inline Block PortableUpper(Block b) {
  return {b.Low ^ (LowerBytes(b.Low) >> 2), b.High ^ (LowerBytes(b.High) >> 2)};
}

// CR or LF, without vectors.
inline uint32_t PortableLineEnds(Block b) {
  auto ends = [](uint64_t x) { return HighBits(BytesEqual(x, '\r') | BytesEqual(x, '\n')); };
  return ends(b.Low) | ends(b.High) << 8;
}

#if defined(__SSE2__)
inline __m128i Vector(Block b) {
  return _mm_set_epi64x(static_cast<long long>(b.High), static_cast<long long>(b.Low));
}

inline BlockMasks VectorMasks(__m128i v) {
  const __m128i blank =
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
  const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('\''));
  // 'a'..'z' moved onto the 26 smallest signed byte values.
  const __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
  const __m128i lower = _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(0x80 + 26)));
  return {static_cast<uint32_t>(_mm_movemask_epi8(blank)), static_cast<uint32_t>(_mm_movemask_epi8(quote)),
          static_cast<uint32_t>(_mm_movemask_epi8(lower))};
}
#endif

// The scanner's masks of the 16 bytes at `at`.
inline BlockMasks MasksAt(const char* at) {
#if defined(__SSE2__)
  return VectorMasks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
#else
  return PortableMasks(Load16(at));
#endif
}

// The same of a block already loaded.
inline BlockMasks MasksOf(Block b) {
#if defined(__SSE2__)
  return VectorMasks(Vector(b));
#else
  return PortableMasks(b);
#endif
}

// The CRs and LFs of the 16 bytes at `at`.
inline uint32_t LineEndsAt(const char* at) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i ends =
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
  return static_cast<uint32_t>(_mm_movemask_epi8(ends));
#else
  return PortableLineEnds(Load16(at));
#endif
}

// The 16 bytes at `from` with a..z in capitals, stored at `to`.
inline void UpperBlock(const char* from, char* to) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
  const __m128i lower = _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(0x80 + 26)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_xor_si128(v, _mm_and_si128(lower, _mm_set1_epi8(0x20))));
#else
  const Block b = PortableUpper(Load16(from));
  std::memcpy(to, &b.Low, 8);
  std::memcpy(to + 8, &b.High, 8);
#endif
}

}  // namespace byte_search
