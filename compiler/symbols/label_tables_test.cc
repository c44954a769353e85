#include "compiler/symbols/label_tables.h"

#include <gtest/gtest.h>

#include <memory>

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
    const std::optional<std::string_view> operand = table.Find("OPERAND_LABEL_" + std::to_string(i));
    ASSERT_TRUE(operand) << i;
    EXPECT_EQ(*operand, "M." + std::to_string(i));
    EXPECT_EQ(table.EntryNumber("OPERAND_LABEL_" + std::to_string(i)), i);
  }
  EXPECT_FALSE(table.Find("OPERAND_LABEL_"));
  EXPECT_EQ(table.EntryNumber("OPERAND_LABEL_"), NameSlots::kAbsent);
  EXPECT_FALSE(table.Find(""));
  EXPECT_EQ(table.Add({"OPERAND_LABEL_5", "H.0", ""}), TableAdd::kDuplicate);
  EXPECT_EQ(*table.Find("OPERAND_LABEL_5"), "M.5");
  EXPECT_EQ(table.Add({"ONE_TOO_MANY", "H.0", ""}), TableAdd::kFull);
  EXPECT_FALSE(table.Find("ONE_TOO_MANY"));
}

// A copy keeps texts of its own, which outlive the table it was made from.
// A look-up kept from before other names were added still adds its name
// once: where the slot it found was taken since, the table looks again.
TEST(OperandLabelTable, AProbeMadeBeforeOtherAddsStillAddsOnce) {
  OperandLabelTable table;
  const LabelProbe before_any = table.Probe("LATE");
  ASSERT_EQ(table.Add({"FIRST", "M.0", ""}), TableAdd::kAdded);
  const LabelProbe early = table.Probe("LATE");
  for (int i = 0; i < 200; ++i) ASSERT_EQ(table.Add({"N" + std::to_string(i), "M.1", ""}), TableAdd::kAdded);
  const LabelProbe fresh = table.Probe("LATE");
  ASSERT_EQ(table.Add({"LATE", "M.2", ""}, early), TableAdd::kAdded);
  EXPECT_EQ(table.Add({"LATE", "M.3", ""}, fresh), TableAdd::kDuplicate);
  EXPECT_EQ(table.Add({"LATE", "M.4", ""}, before_any), TableAdd::kDuplicate);
  EXPECT_EQ(table.Find("LATE"), "M.2");
  EXPECT_EQ(table.size(), 202u);
}

TEST(OperandLabelTable, CopyKeepsItsOwnTexts) {
  auto table = std::make_unique<OperandLabelTable>();
  table->Add({"SPEED", "M.10", "MOTOR SPEED"});
  table->Add({"FLAG", "M.1", ""});
  table->Attach(0, 77);
  const OperandLabelTable copy = *table;
  table.reset();
  EXPECT_EQ(*copy.Find("SPEED"), "M.10");
  EXPECT_EQ(copy.Entry(0).Name, "SPEED");
  EXPECT_EQ(copy.Entry(0).Comment, "MOTOR SPEED");
  EXPECT_EQ(copy.Entry(1).Operand, "M.1");
  EXPECT_EQ(copy.Entry(1).Comment, "");
  EXPECT_EQ(copy.Attached(0), 77u);
  EXPECT_EQ(copy.Attached(1), 0u);
}

TEST(ProgramLabelTable, FindGivesTheFirstOfADuplicatedName) {
  ProgramLabelTable table;
  EXPECT_EQ(table.Find("L1"), nullptr);
  for (uint32_t i = 0; i < 300; ++i) table.Add("L" + std::to_string(i % 100), 0x2000 + i);
  EXPECT_EQ(table.size(), 300u);
  for (uint32_t i = 0; i < 100; ++i) {
    const ProgramLabelEntry* entry = table.Find("L" + std::to_string(i));
    ASSERT_NE(entry, nullptr) << i;
    EXPECT_EQ(entry->Address, 0x2000 + i);
  }
  const ProgramLabelTable copy = table;  // the index holds entry numbers, so a copy finds its own entries
  EXPECT_EQ(copy.Find("L42"), &copy.entries()[42]);
}

}  // namespace
