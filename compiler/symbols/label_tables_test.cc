#include "compiler/symbols/label_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// A look-up kept from before other names were added still adds its name
// once: where the slot it found was taken since, or the index has grown
// since, the table looks again.
TEST(OperandLabelTable, AProbeMadeBeforeOtherAddsStillAddsOnce) {
  for (const int others : {200, static_cast<int>(NameSlots::kFirstSlots)}) {
    OperandLabelTable table;
    const LabelProbe before_any = table.Probe("LATE");
    ASSERT_EQ(table.Add({"FIRST", "M.0", ""}), TableAdd::kAdded);
    const LabelProbe early = table.Probe("LATE");
    for (int i = 0; i < others; ++i)
      ASSERT_EQ(table.Add({"N" + std::to_string(i), "M.1", ""}), TableAdd::kAdded);
    const LabelProbe fresh = table.Probe("LATE");
    ASSERT_EQ(table.Add({"LATE", "M.2", ""}, early), TableAdd::kAdded) << others;
    EXPECT_EQ(table.Add({"LATE", "M.3", ""}, fresh), TableAdd::kDuplicate);
    EXPECT_EQ(table.Add({"LATE", "M.4", ""}, before_any), TableAdd::kDuplicate);
    EXPECT_EQ(table.Find("LATE"), "M.2");
    EXPECT_EQ(table.size(), static_cast<size_t>(others) + 2);
    for (int i = 0; i < others; i += 97) EXPECT_EQ(table.EntryNumber("N" + std::to_string(i)), i + 1u);
  }
}

// Texts up to the longest kept whole, each in its own part; a longer one is
// refused and never found.
TEST(OperandLabelTable, TextsUpToTheLongestKeptWholeLongerRefused) {
  OperandLabelTable table;
  const std::string longest(OperandLabelTable::kLongestText, 'N');
  const std::string operand(OperandLabelTable::kLongestText, 'O'),
      comment(OperandLabelTable::kLongestText, 'C');
  ASSERT_EQ(table.Add({longest, operand, comment}), TableAdd::kAdded);
  EXPECT_EQ(table.Entry(0).Name, longest);
  EXPECT_EQ(table.Entry(0).Operand, operand);
  EXPECT_EQ(table.Entry(0).Comment, comment);
  const std::string over = longest + "N";
  EXPECT_EQ(table.Add({over, "M.1", ""}), TableAdd::kTooLong);
  EXPECT_EQ(table.Add({"A", operand + "O", ""}), TableAdd::kTooLong);
  EXPECT_EQ(table.Add({"A", "M.1", comment + "C"}), TableAdd::kTooLong);
  EXPECT_EQ(table.EntryNumber(over), NameSlots::kAbsent);
  EXPECT_EQ(table.Probe(over).Entry, NameSlots::kAbsent);
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.Add({"A", "M.1", ""}), TableAdd::kAdded);
}

// A copy keeps texts of its own, which outlive the table it was made from.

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

// A table moved away keeps its entries where it went; the one it left is
// empty and takes names again.
TEST(OperandLabelTable, AMovedTableKeepsItsEntriesAndLeavesAnEmptyOne) {
  OperandLabelTable table;
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(table.Add({"N" + std::to_string(i), "M.1", ""}), TableAdd::kAdded);
  OperandLabelTable moved = std::move(table);
  EXPECT_EQ(moved.size(), 2000u);
  EXPECT_EQ(moved.EntryNumber("N1999"), 1999u);
  EXPECT_EQ(table.size(), 0u);  // NOLINT(bugprone-use-after-move): what a move leaves is defined here
  EXPECT_EQ(table.EntryNumber("N1"), NameSlots::kAbsent);
  ASSERT_EQ(table.Add({"AGAIN", "M.2", "X"}), TableAdd::kAdded);
  ASSERT_EQ(table.Add({"N5", "M.3", ""}), TableAdd::kAdded);
  EXPECT_EQ(table.Find("AGAIN"), "M.2");
  EXPECT_EQ(table.EntryNumber("N5"), 1u);
  EXPECT_EQ(moved.Find("N5"), "M.1");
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

// Texts of every size around a block's stay whole and where they were put,
// by pointer and by handle.
TEST(TextStore, TextsOfEverySizeStayWhole) {
  constexpr size_t kBlock = 64 * 1024;
  TextStore store;
  std::vector<std::pair<std::string, uint32_t>> placed;
  std::vector<std::pair<std::string, std::string_view>> kept;
  size_t n = 0;
  for (size_t size : {size_t{0}, size_t{1}, size_t{100}, kBlock - 1, kBlock, kBlock + 1, size_t{7},
                      kBlock / 2, kBlock / 2, size_t{3}}) {
    std::string text(size, '\0');
    for (char& ch : text) ch = static_cast<char>('A' + n++ % 26);
    const uint32_t handle = store.Place(text.size());
    std::memcpy(store.At(handle), text.data(), text.size());
    placed.emplace_back(text, handle);
    kept.emplace_back(text, store.Keep(text));
  }
  for (const auto& [text, handle] : placed)
    EXPECT_EQ(std::string_view(store.At(handle), text.size()), text) << text.size();
  for (const auto& [text, view] : kept) EXPECT_EQ(view, text) << text.size();
}

// Equality and copies of short texts, against the library's, at every
// length and with a difference at every place.
TEST(ShortText, SameAndCopyAgreeWithTheLibraryAtEveryLength) {
  const std::string base = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmn";
  for (size_t n = 0; n <= 48; ++n) {
    const std::string a = base.substr(0, n);
    EXPECT_TRUE(short_text::Same(a, std::string(a))) << n;
    if (n > 0) EXPECT_FALSE(short_text::Same(a, a.substr(0, n - 1))) << n;
    for (size_t at = 0; at < n; ++at) {
      std::string b = a;
      b[at] = '#';
      EXPECT_FALSE(short_text::Same(a, b)) << n << " " << at;
    }
    std::string to(n + 2, '-');
    short_text::Copy(to.data() + 1, a);
    EXPECT_EQ(to, "-" + a + "-") << n;
  }
}

}  // namespace
