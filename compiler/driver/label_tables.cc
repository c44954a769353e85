#include "compiler/driver/label_tables.h"

TableAdd OperandLabelTable::Add(OperandLabelEntry entry) {
  if (index_.contains(entry.name)) return TableAdd::kDuplicate;
  if (entries_.size() >= kCapacity) return TableAdd::kFull;
  // Reserved whole, so the names the index views never move, and the table
  // never holds an old and a new array at once.
  if (entries_.empty()) entries_.reserve(kCapacity);
  entries_.push_back(std::move(entry));
  index_.emplace(entries_.back().name, entries_.size() - 1);
  return TableAdd::kAdded;
}

const std::string* OperandLabelTable::Find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &entries_[it->second].operand;
}

TableAdd ProgramLabelTable::Add(std::string name, uint32_t address) {
  if (entries_.size() >= kCapacity) return TableAdd::kFull;
  if (entries_.empty()) entries_.reserve(kCapacity);  // never moves: the index views the names
  entries_.push_back({std::move(name), address});
  first_.emplace(entries_.back().name, entries_.size() - 1);  // keeps an earlier entry of the name
  return TableAdd::kAdded;
}

const ProgramLabelEntry* ProgramLabelTable::Find(std::string_view name) const {
  auto it = first_.find(name);
  return it == first_.end() ? nullptr : &entries_[it->second];
}

TableAdd LabelReferenceTable::Add(LabelReferenceEntry entry) {
  if (entries_.size() >= kCapacity) return TableAdd::kFull;
  if (entries_.empty()) entries_.reserve(kCapacity);  // no old and new array at once
  entries_.push_back(std::move(entry));
  return TableAdd::kAdded;
}
