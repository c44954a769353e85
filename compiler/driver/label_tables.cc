#include "compiler/driver/label_tables.h"

TableAdd OperandLabelTable::Add(OperandLabelEntry entry) {
  if (index_.contains(entry.name)) return TableAdd::kDuplicate;
  if (entries_.size() >= kCapacity) return TableAdd::kFull;
  index_.emplace(entry.name, entries_.size());
  entries_.push_back(std::move(entry));
  return TableAdd::kAdded;
}

const std::string* OperandLabelTable::Find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &entries_[it->second].operand;
}

TableAdd ProgramLabelTable::Add(std::string name, uint32_t address) {
  if (entries_.size() >= kCapacity) return TableAdd::kFull;
  first_.emplace(name, entries_.size());  // keeps an earlier entry of the name
  entries_.push_back({std::move(name), address});
  return TableAdd::kAdded;
}

const ProgramLabelEntry* ProgramLabelTable::Find(std::string_view name) const {
  auto it = first_.find(name);
  return it == first_.end() ? nullptr : &entries_[it->second];
}

TableAdd LabelReferenceTable::Add(LabelReferenceEntry entry) {
  if (entries_.size() >= kCapacity) return TableAdd::kFull;
  entries_.push_back(std::move(entry));
  return TableAdd::kAdded;
}
