#include "compiler/source/byte_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using byte_search::Block;

// The plain meaning of each mask, a byte at a time.
byte_search::BlockMasks PlainMasks(const char* at) {
  byte_search::BlockMasks m;
  for (uint32_t i = 0; i < 16; ++i) {
    const char ch = at[i];
    if (ch == ' ' || ch == '\t') m.Blank |= 1u << i;
    if (ch == '\'') m.Quote |= 1u << i;
    if (ch >= 'a' && ch <= 'z') m.Lower |= 1u << i;
  }
  return m;
}

uint32_t PlainLineEnds(const char* at) {
  uint32_t m = 0;
  for (uint32_t i = 0; i < 16; ++i)
    if (at[i] == '\r' || at[i] == '\n') m |= 1u << i;
  return m;
}

// Blocks of every byte value, mostly those near the tested ones, through
// both the vector and the word way: masks, capitals, line ends.
TEST(ByteSearch, MasksOfRandomBlocks) {
  std::mt19937 random(16);
  const std::string near = " \t'\r\n`az{@A\x7f\x80\x8a\x8d\xa0\xe1\xfa\xff";
  for (int n = 0; n < 50000; ++n) {
    char block[16];
    for (char& ch : block)
      ch = random() % 2 ? near[random() % near.size()] : static_cast<char>(random() % 256);
    const byte_search::BlockMasks plain = PlainMasks(block);
    for (const byte_search::BlockMasks& m :
         {byte_search::MasksAt(block), byte_search::PortableMasks(byte_search::Load16(block))}) {
      ASSERT_EQ(m.Blank, plain.Blank);
      ASSERT_EQ(m.Quote, plain.Quote);
      ASSERT_EQ(m.Lower, plain.Lower);
    }
    char upper[16], plain_upper[16];
    byte_search::UpperBlock(block, upper);
    for (int i = 0; i < 16; ++i)
      plain_upper[i] = block[i] >= 'a' && block[i] <= 'z' ? static_cast<char>(block[i] - 0x20) : block[i];
    const Block portable = byte_search::PortableUpper(byte_search::Load16(block));
    ASSERT_EQ(byte_search::Load8(upper), byte_search::Load8(plain_upper));
    ASSERT_EQ(byte_search::Load8(upper + 8), byte_search::Load8(plain_upper + 8));
    ASSERT_EQ(portable.Low, byte_search::Load8(plain_upper));
    ASSERT_EQ(portable.High, byte_search::Load8(plain_upper + 8));
    ASSERT_EQ(byte_search::LineEndsAt(block), PlainLineEnds(block));
    ASSERT_EQ(byte_search::PortableLineEnds(byte_search::Load16(block)), PlainLineEnds(block));
  }
}

// A short load holds the bytes and zeros after them, and reads nothing
// past them (the text ends where its buffer ends, under ASan too).
TEST(ByteSearch, ShortLoadsStopAtTheEnd) {
  const std::string text = "0123456789ABCDEF";
  for (size_t n = 0; n < 16; ++n) {
    const std::string exact = text.substr(0, n);
    auto owned = std::make_unique<char[]>(n);
    exact.copy(owned.get(), n);
    const Block b = byte_search::LoadShort(owned.get(), n);
    char expected[16] = {};
    exact.copy(expected, n);
    EXPECT_EQ(b.Low, byte_search::Load8(expected)) << n;
    EXPECT_EQ(b.High, byte_search::Load8(expected + 8)) << n;
  }
}

}  // namespace
