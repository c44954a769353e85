#include "compiler/warnings/key_table.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace {

// Keys as bits come (runs of eight, far apart, the largest) keep their
// values through every growth of the table, and absent keys stay absent.
TEST(KeyTable, KeepsEveryValueThroughGrowth) {
  KeyTable table;
  std::unordered_map<uint64_t, uint32_t> expected;
  EXPECT_EQ(table.Get(0, 7), 7u);
  EXPECT_EQ(table.Find(0), nullptr);
  uint32_t value = 0;
  for (int pass = 0; pass < 2; ++pass)  // the second finds every key
    for (uint64_t byte = 0; byte < 3000; ++byte)
      for (uint64_t bit = 0; bit < 8; bit += 3) {
        const uint64_t key = (byte * 4099 % 65536) * 8 + bit;
        ++value;
        const uint32_t kept = expected.try_emplace(key, value).first->second;
        EXPECT_EQ(table.At(key, value), kept);
      }
  table.At(UINT64_MAX, 1) = 99;
  expected[UINT64_MAX] = 99;
  for (const auto& [key, kept] : expected) EXPECT_EQ(table.Get(key, 0), kept) << key;
  for (uint64_t key : {uint64_t{1}, uint64_t{65536} * 8, UINT64_MAX - 1}) EXPECT_EQ(table.Find(key), nullptr);
}

}  // namespace
