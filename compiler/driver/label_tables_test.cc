#include "compiler/driver/label_tables.h"

#include <gtest/gtest.h>

namespace {

// Names added across every growth of the index are all found again, each
// under its own entry.
TEST(OperandLabelTable, EveryNameFoundAcrossGrowthAndDuplicatesRefused) {
  OperandLabelTable table;
  for (size_t i = 0; i < OperandLabelTable::kCapacity; ++i) {
    std::string name = "OPERAND_LABEL_" + std::to_string(i);
    ASSERT_EQ(table.Add({name, "M." + std::to_string(i), ""}), TableAdd::kAdded) << name;
  }
  for (size_t i = 0; i < OperandLabelTable::kCapacity; i += 7) {
    const std::string_view* operand = table.Find("OPERAND_LABEL_" + std::to_string(i));
    ASSERT_NE(operand, nullptr) << i;
    EXPECT_EQ(*operand, "M." + std::to_string(i));
  }
  EXPECT_EQ(table.Find("OPERAND_LABEL_"), nullptr);
  EXPECT_EQ(table.Find(""), nullptr);
  EXPECT_EQ(table.Add({"OPERAND_LABEL_5", "H.0", ""}), TableAdd::kDuplicate);
  EXPECT_EQ(*table.Find("OPERAND_LABEL_5"), "M.5");
  EXPECT_EQ(table.Add({"ONE_TOO_MANY", "H.0", ""}), TableAdd::kFull);
  EXPECT_EQ(table.Find("ONE_TOO_MANY"), nullptr);
}

TEST(ProgramLabelTable, FindGivesTheFirstOfADuplicatedName) {
  ProgramLabelTable table;
  EXPECT_EQ(table.Find("L1"), nullptr);
  for (uint32_t i = 0; i < 300; ++i) table.Add("L" + std::to_string(i % 100), 0x2000 + i);
  EXPECT_EQ(table.size(), 300u);
  for (uint32_t i = 0; i < 100; ++i) {
    const ProgramLabelEntry* entry = table.Find("L" + std::to_string(i));
    ASSERT_NE(entry, nullptr) << i;
    EXPECT_EQ(entry->address, 0x2000 + i);
  }
  const ProgramLabelTable copy = table;  // the index holds entry numbers, so a copy finds its own entries
  EXPECT_EQ(copy.Find("L42"), &copy.entries()[42]);
}

}  // namespace
