#include "compiler/symbols/label_tables.h"

#include <algorithm>
#include <cstring>
#include <new>

size_t NameSlots::SlotsFor(size_t capacity) {
  size_t count = 64;
  while (4 * capacity > 3 * count) count *= 2;
  return count;
}

NameSlots::Grown NameSlots::Grow(size_t capacity) {
  const size_t whole = SlotsFor(capacity);
  const size_t old = Slots ? Mask + 1 : 0;
  // First a few pages; then what the whole capacity needs (doubling only
  // for a caller that adds beyond it, so that the index never fills).
  const size_t count = old == 0 ? std::min(kFirstSlots, whole) : old < whole ? whole : 2 * old;
  Grown before{std::make_unique<uint32_t[]>(count), old};
  std::swap(before.Slots, Slots);
  Mask = static_cast<uint32_t>(count - 1);
  Count = 0;
  return before;
}

void NameSlots::Put(uint32_t hash, size_t entry) {
  uint32_t i = hash & Mask;
  while (Slots[i] != 0) i = (i + 1) & Mask;
  Slots[i] = (hash & 0xFFFF0000u) | static_cast<uint32_t>(entry + 1);
  ++Count;
}

NameSlots::NameSlots(const NameSlots& other) : Mask(other.Mask), Count(other.Count) {
  if (!other.Slots) return;
  Slots = std::make_unique_for_overwrite<uint32_t[]>(Mask + 1);
  std::memcpy(Slots.get(), other.Slots.get(), (Mask + 1) * sizeof(uint32_t));
}

uint32_t TextStore::PlaceInNewBlock(size_t size) {
  if (Blocks.size() > 0xFFFF) throw std::bad_alloc();  // no handle for another block
  // A text of a block or more gets a block of its own, left full.
  const bool own = size >= kBlock;
  Blocks.push_back(std::make_unique_for_overwrite<char[]>(own ? size : kBlock));
  Used = own ? kBlock : size;
  return static_cast<uint32_t>((Blocks.size() - 1) << 16);
}

std::string_view TextStore::Keep(std::string_view text) {
  if (text.empty()) return {};
  char* at = Take(text.size());
  std::memcpy(at, text.data(), text.size());
  return {at, text.size()};
}

OperandLabelTable::OperandLabelTable(const OperandLabelTable& other) : Index(other.Index) {
  if (other.Count == 0) return;
  Entries = std::make_unique_for_overwrite<Kept[]>(kCapacity);
  for (size_t i = 0; i < other.Count; ++i) Store(other.Entry(i));
}

TableAdd OperandLabelTable::Add(const OperandLabelEntry& entry) { return Add(entry, Probe(entry.Name)); }

TableAdd OperandLabelTable::AddOtherwise(const OperandLabelEntry& entry, const LabelProbe& probe) {
  if (!Fits(entry)) return TableAdd::kTooLong;
  if (!probe.Made) return Add(entry, Probe(entry.Name));
  if (probe.Entry != NameSlots::kAbsent) return TableAdd::kDuplicate;
  if (Count >= kCapacity) return TableAdd::kFull;
  if (!Entries) Entries = std::make_unique_for_overwrite<Kept[]>(kCapacity);
  if (!Index.InsertAt(probe.Slot, probe.Hash, Count)) {
    auto name_of = [this](size_t i) { return NameOf(i); };
    if (Index.Find(entry.Name, probe.Hash, name_of) != NameSlots::kAbsent) return TableAdd::kDuplicate;
    Index.Insert(probe.Hash, Count, kCapacity, name_of);
  }
  Store(entry);
  return TableAdd::kAdded;
}

LabelProbe OperandLabelTable::Probe(std::string_view name) const {
  LabelProbe probe;
  probe.Made = true;
  if (name.size() > kLongestText) return probe;
  probe.Hash = NameSlots::Hash(name);
  probe.Entry = Index.Find(
      name, probe.Hash, [this](size_t e) { return NameOf(e); }, probe.Slot);
  return probe;
}

size_t OperandLabelTable::EntryNumber(std::string_view name) const {
  if (name.size() > kLongestText) return NameSlots::kAbsent;
  return Index.Find(name, NameSlots::Hash(name), [this](size_t e) { return NameOf(e); });
}

std::optional<std::string_view> OperandLabelTable::Find(std::string_view name) const {
  const size_t i = EntryNumber(name);
  if (i == NameSlots::kAbsent) return std::nullopt;
  return Entry(i).Operand;
}

ProgramLabelTable::ProgramLabelTable(const ProgramLabelTable& other) : First(other.First) {
  if (!other.Entries.empty()) Entries.reserve(kCapacity);
  for (const ProgramLabelEntry& e : other.Entries) Entries.push_back({Texts.Keep(e.Name), e.Address});
}

TableAdd ProgramLabelTable::Add(std::string_view name, uint32_t address) {
  if (Entries.size() >= kCapacity) return TableAdd::kFull;
  if (Entries.empty()) Entries.reserve(kCapacity);
  auto name_of = [this](size_t i) -> std::string_view { return Entries[i].Name; };
  // Only the first entry of a name is indexed: Find returns it.
  const uint32_t hash = NameSlots::Hash(name);
  if (First.Find(name, hash, name_of) == NameSlots::kAbsent)
    First.Insert(hash, Entries.size(), kCapacity, name_of);
  Entries.push_back({Texts.Keep(name), address});
  return TableAdd::kAdded;
}

const ProgramLabelEntry* ProgramLabelTable::Find(std::string_view name) const {
  size_t i = First.Find(name, NameSlots::Hash(name),
                        [this](size_t e) -> std::string_view { return Entries[e].Name; });
  return i == NameSlots::kAbsent ? nullptr : &Entries[i];
}

LabelReferenceTable::LabelReferenceTable(const LabelReferenceTable& other) {
  if (!other.Entries.empty()) Entries.reserve(kCapacity);
  for (const LabelReferenceEntry& e : other.Entries)
    Entries.push_back({Texts.Keep(e.Name), e.PatchPosition, e.Line, Texts.Keep(e.File), e.Column});
}

TableAdd LabelReferenceTable::Add(LabelReferenceEntry entry) {
  if (Entries.size() >= kCapacity) return TableAdd::kFull;
  if (Entries.empty()) Entries.reserve(kCapacity);  // no old and new array at once
  Entries.push_back(
      {Texts.Keep(entry.Name), entry.PatchPosition, entry.Line, Texts.Keep(entry.File), entry.Column});
  return TableAdd::kAdded;
}
