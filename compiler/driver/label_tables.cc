#include "compiler/driver/label_tables.h"

void NameSlots::Insert(std::string_view name, size_t entry) {
  if (2 * (used_ + 1) > slots_.size()) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
    for (const Slot& slot : old)
      if (slot.entry != 0) Place(slot);
  }
  Place({Hash(name), static_cast<uint32_t>(entry + 1)});
  ++used_;
}

void NameSlots::Place(Slot slot) {
  size_t i = slot.hash & Mask();
  while (slots_[i].entry != 0) i = (i + 1) & Mask();
  slots_[i] = slot;
}

TableAdd OperandLabelTable::Add(OperandLabelEntry entry) {
  auto name_of = [this](size_t i) -> std::string_view { return entries_[i].name; };
  if (index_.Find(entry.name, name_of) != NameSlots::kAbsent) return TableAdd::kDuplicate;
  if (entries_.size() >= kCapacity) return TableAdd::kFull;
  // Reserved whole: the table never holds an old and a new array at once.
  if (entries_.empty()) entries_.reserve(kCapacity);
  index_.Insert(entry.name, entries_.size());
  entries_.push_back(std::move(entry));
  return TableAdd::kAdded;
}

const std::string* OperandLabelTable::Find(std::string_view name) const {
  size_t i = index_.Find(name, [this](size_t e) -> std::string_view { return entries_[e].name; });
  return i == NameSlots::kAbsent ? nullptr : &entries_[i].operand;
}

TableAdd ProgramLabelTable::Add(std::string name, uint32_t address) {
  if (entries_.size() >= kCapacity) return TableAdd::kFull;
  if (entries_.empty()) entries_.reserve(kCapacity);
  auto name_of = [this](size_t i) -> std::string_view { return entries_[i].name; };
  // Only the first entry of a name is indexed: Find returns it.
  if (first_.Find(name, name_of) == NameSlots::kAbsent) first_.Insert(name, entries_.size());
  entries_.push_back({std::move(name), address});
  return TableAdd::kAdded;
}

const ProgramLabelEntry* ProgramLabelTable::Find(std::string_view name) const {
  size_t i = first_.Find(name, [this](size_t e) -> std::string_view { return entries_[e].name; });
  return i == NameSlots::kAbsent ? nullptr : &entries_[i];
}

TableAdd LabelReferenceTable::Add(LabelReferenceEntry entry) {
  if (entries_.size() >= kCapacity) return TableAdd::kFull;
  if (entries_.empty()) entries_.reserve(kCapacity);  // no old and new array at once
  entries_.push_back(std::move(entry));
  return TableAdd::kAdded;
}
