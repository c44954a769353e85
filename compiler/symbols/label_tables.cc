#include "compiler/symbols/label_tables.h"

#include <algorithm>
#include <cstring>

// Eight bytes a step, mixed so that the low bits (the slot) depend on all of them.
uint32_t NameSlots::Hash(std::string_view name) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
  size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    uint64_t eight;
    std::memcpy(&eight, name.data() + i, 8);
    h = (h ^ eight) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  uint64_t rest = 0;
  if (i < name.size()) std::memcpy(&rest, name.data() + i, name.size() - i);
  h = (h ^ rest) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 29;
  return static_cast<uint32_t>(h);
}

void NameSlots::Insert(uint32_t hash, size_t entry) {
  if (4 * (used_ + 1) > 3 * slots_.size()) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
    for (const Slot& slot : old)
      if (slot.entry != 0) Place(slot);
  }
  Place({hash, static_cast<uint32_t>(entry + 1)});
  ++used_;
}

void NameSlots::Place(Slot slot) {
  size_t i = slot.hash & Mask();
  while (slots_[i].entry != 0) i = (i + 1) & Mask();
  slots_[i] = slot;
}

char* TextStore::Take(size_t size) {
  constexpr size_t kBlock = 64 * 1024;
  if (size > free_) {
    const size_t block = std::max(kBlock, size);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
    next_ = blocks_.back().get();
    free_ = block;
  }
  char* at = next_;
  next_ += size;
  free_ -= size;
  return at;
}

std::string_view TextStore::Keep(std::string_view text) {
  if (text.empty()) return {};
  char* at = Take(text.size());
  std::memcpy(at, text.data(), text.size());
  return {at, text.size()};
}

OperandLabelTable::Kept OperandLabelTable::Store(const OperandLabelEntry& entry) {
  Kept kept{nullptr, static_cast<uint32_t>(entry.name.size()), static_cast<uint32_t>(entry.operand.size()),
            static_cast<uint32_t>(entry.comment.size())};
  const size_t size = entry.name.size() + entry.operand.size() + entry.comment.size();
  if (size == 0) return kept;
  char* at = texts_.Take(size);
  kept.text = at;
  for (std::string_view part : {entry.name, entry.operand, entry.comment}) {
    if (part.empty()) continue;
    std::memcpy(at, part.data(), part.size());
    at += part.size();
  }
  return kept;
}

OperandLabelEntry OperandLabelTable::Entry(size_t i) const {
  const Kept& kept = entries_[i];
  const std::string_view text(kept.text, kept.nameLength + kept.operandLength + kept.commentLength);
  return {text.substr(0, kept.nameLength), text.substr(kept.nameLength, kept.operandLength),
          text.substr(kept.nameLength + kept.operandLength)};
}

OperandLabelTable::OperandLabelTable(const OperandLabelTable& other) : index_(other.index_) {
  if (!other.entries_.empty()) entries_.reserve(kCapacity);
  for (size_t i = 0; i < other.entries_.size(); ++i) entries_.push_back(Store(other.Entry(i)));
}

TableAdd OperandLabelTable::Add(OperandLabelEntry entry) {
  auto name_of = [this](size_t i) { return NameOf(i); };
  const uint32_t hash = NameSlots::Hash(entry.name);
  if (index_.Find(entry.name, hash, name_of) != NameSlots::kAbsent) return TableAdd::kDuplicate;
  if (entries_.size() >= kCapacity) return TableAdd::kFull;
  // Reserved whole: the table never holds an old and a new array at once.
  if (entries_.empty()) entries_.reserve(kCapacity);
  index_.Insert(hash, entries_.size());
  entries_.push_back(Store(entry));
  return TableAdd::kAdded;
}

size_t OperandLabelTable::EntryNumber(std::string_view name) const {
  return index_.Find(name, NameSlots::Hash(name), [this](size_t e) { return NameOf(e); });
}

std::optional<std::string_view> OperandLabelTable::Find(std::string_view name) const {
  const size_t i = EntryNumber(name);
  if (i == NameSlots::kAbsent) return std::nullopt;
  return Entry(i).operand;
}

ProgramLabelTable::ProgramLabelTable(const ProgramLabelTable& other) : first_(other.first_) {
  if (!other.entries_.empty()) entries_.reserve(kCapacity);
  for (const ProgramLabelEntry& e : other.entries_) entries_.push_back({texts_.Keep(e.name), e.address});
}

TableAdd ProgramLabelTable::Add(std::string_view name, uint32_t address) {
  if (entries_.size() >= kCapacity) return TableAdd::kFull;
  if (entries_.empty()) entries_.reserve(kCapacity);
  auto name_of = [this](size_t i) -> std::string_view { return entries_[i].name; };
  // Only the first entry of a name is indexed: Find returns it.
  const uint32_t hash = NameSlots::Hash(name);
  if (first_.Find(name, hash, name_of) == NameSlots::kAbsent) first_.Insert(hash, entries_.size());
  entries_.push_back({texts_.Keep(name), address});
  return TableAdd::kAdded;
}

const ProgramLabelEntry* ProgramLabelTable::Find(std::string_view name) const {
  size_t i = first_.Find(name, NameSlots::Hash(name), [this](size_t e) -> std::string_view { return entries_[e].name; });
  return i == NameSlots::kAbsent ? nullptr : &entries_[i];
}

LabelReferenceTable::LabelReferenceTable(const LabelReferenceTable& other) {
  if (!other.entries_.empty()) entries_.reserve(kCapacity);
  for (const LabelReferenceEntry& e : other.entries_)
    entries_.push_back({texts_.Keep(e.name), e.patchPosition, e.line, texts_.Keep(e.file), e.column});
}

TableAdd LabelReferenceTable::Add(LabelReferenceEntry entry) {
  if (entries_.size() >= kCapacity) return TableAdd::kFull;
  if (entries_.empty()) entries_.reserve(kCapacity);  // no old and new array at once
  entries_.push_back(
      {texts_.Keep(entry.name), entry.patchPosition, entry.line, texts_.Keep(entry.file), entry.column});
  return TableAdd::kAdded;
}
