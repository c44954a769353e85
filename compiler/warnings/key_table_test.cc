#include "compiler/warnings/key_table.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/warnings/name_table.h"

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

// Names alike but for their last bytes (as generated labels are), of every
// length up to 17, are numbered in the order first seen and found again
// through every growth; a name never given is absent.
TEST(NameTable, NumbersNamesInTheOrderFirstSeen) {
  NameTable table;
  EXPECT_EQ(table.Find("A"), NameTable::kAbsent);
  std::vector<std::string> names;
  for (int i = 0; i < 9000; ++i) names.push_back("LABEL_" + std::to_string(i));
  for (size_t n = 0; n <= 17; ++n) names.push_back(std::string(n, 'X'));
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(table.Id(names[i]), i) << names[i];
  EXPECT_EQ(table.Count(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(table.Find(names[i]), i);
    EXPECT_EQ(table.Name(static_cast<uint32_t>(i)), names[i]);
  }
  for (const char* absent : {"LABEL_9000", "LABEL_", "XXXXXXXXXXXXXXXXXXX", "label_1"})
    EXPECT_EQ(table.Find(absent), NameTable::kAbsent) << absent;
}

}  // namespace
