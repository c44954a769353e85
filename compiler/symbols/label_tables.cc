#include "compiler/symbols/label_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

uint64_t Load8(const char* at) {
  uint64_t eight;
  std::memcpy(&eight, at, 8);
  return eight;
}

uint64_t Load4(const char* at) {
  uint32_t four;
  std::memcpy(&four, at, 4);
  return four;
}

// The bytes of a name shorter than eight, in one word: two overlapping
// fours, or the first, middle and last byte (the length is mixed apart).
uint64_t Short(const char* at, size_t n) {
  if (n >= 4) return Load4(at) | Load4(at + n - 4) << 32;
  if (n == 0) return 0;
  auto byte = [at](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(at[i])); };
  return byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
}

}  // namespace

// Eight bytes a step, the last eight read overlapping the step before, so
// that every read has a fixed size; mixed so that the low bits (the slot)
// depend on all of them.
uint32_t NameSlots::Hash(std::string_view name) {
  const char* at = name.data();
  const size_t n = name.size();
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  auto mix = [&h](uint64_t eight) {
    h = (h ^ eight) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  };
  if (n < 8) {
    mix(Short(at, n));
  } else {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) mix(Load8(at + i));
    if (i < n) mix(Load8(at + n - 8));
  }
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 29;
  return static_cast<uint32_t>(h);
}

void NameSlots::Free::operator()(Slot* slots) const { std::free(slots); }

size_t NameSlots::SlotsFor(size_t capacity) {
  size_t count = 64;
  while (4 * capacity > 3 * count) count *= 2;
  return count;
}

void NameSlots::Allocate(size_t count) {
  // calloc hands out fresh zero pages for a large block: none is written here.
  Slots.reset(static_cast<Slot*>(std::calloc(count, sizeof(Slot))));
  if (!Slots) throw std::bad_alloc();
  Mask = count - 1;
}

NameSlots::NameSlots(const NameSlots& other) {
  if (!other.Slots) return;
  Allocate(other.Mask + 1);
  std::memcpy(Slots.get(), other.Slots.get(), (Mask + 1) * sizeof(Slot));
}

void NameSlots::Insert(uint32_t hash, size_t entry, size_t capacity) {
  if (!Slots) Allocate(SlotsFor(capacity));
  size_t i = hash & Mask;
  while (Slots[i].Entry != 0) i = (i + 1) & Mask;
  Slots[i] = {hash, static_cast<uint32_t>(entry + 1)};
}

bool NameSlots::InsertAt(uint32_t slot, uint32_t hash, size_t entry) {
  if (!Slots || slot > Mask || Slots[slot].Entry != 0) return false;
  Slots[slot] = {hash, static_cast<uint32_t>(entry + 1)};
  return true;
}

char* TextStore::Take(size_t size) {
  constexpr size_t kBlock = 64 * 1024;
  if (size > Free) {
    const size_t block = std::max(kBlock, size);
    Blocks.push_back(std::make_unique_for_overwrite<char[]>(block));
    Next = Blocks.back().get();
    Free = block;
  }
  char* at = Next;
  Next += size;
  Free -= size;
  return at;
}

std::string_view TextStore::Keep(std::string_view text) {
  if (text.empty()) return {};
  char* at = Take(text.size());
  std::memcpy(at, text.data(), text.size());
  return {at, text.size()};
}

OperandLabelTable::Kept OperandLabelTable::Store(const OperandLabelEntry& entry) {
  Kept kept{nullptr, static_cast<uint32_t>(entry.Name.size()), static_cast<uint32_t>(entry.Operand.size()),
            static_cast<uint32_t>(entry.Comment.size()), entry.Attached};
  const size_t size = entry.Name.size() + entry.Operand.size() + entry.Comment.size();
  if (size == 0) return kept;
  char* at = Texts.Take(size);
  kept.Text = at;
  for (std::string_view part : {entry.Name, entry.Operand, entry.Comment}) {
    if (part.empty()) continue;
    std::memcpy(at, part.data(), part.size());
    at += part.size();
  }
  return kept;
}

OperandLabelEntry OperandLabelTable::Entry(size_t i) const {
  const Kept& kept = Entries[i];
  const std::string_view text(kept.Text, kept.NameLength + kept.OperandLength + kept.CommentLength);
  return {text.substr(0, kept.NameLength), text.substr(kept.NameLength, kept.OperandLength),
          text.substr(kept.NameLength + kept.OperandLength), kept.Attached};
}

OperandLabelTable::OperandLabelTable(const OperandLabelTable& other) : Index(other.Index) {
  if (!other.Entries.empty()) Entries.reserve(kCapacity);
  for (size_t i = 0; i < other.Entries.size(); ++i) Entries.push_back(Store(other.Entry(i)));
}

TableAdd OperandLabelTable::Add(OperandLabelEntry entry) { return Add(entry, Probe(entry.Name)); }

TableAdd OperandLabelTable::Add(OperandLabelEntry entry, const LabelProbe& probe) {
  if (!probe.Made) return Add(entry, Probe(entry.Name));
  if (probe.Entry != NameSlots::kAbsent) return TableAdd::kDuplicate;
  if (Entries.size() >= kCapacity) return TableAdd::kFull;
  // Reserved whole: the table never holds an old and a new array at once.
  if (Entries.empty()) Entries.reserve(kCapacity);
  if (!Index.InsertAt(probe.Slot, probe.Hash, Entries.size())) {
    auto name_of = [this](size_t i) { return NameOf(i); };
    if (Index.Find(entry.Name, probe.Hash, name_of) != NameSlots::kAbsent) return TableAdd::kDuplicate;
    Index.Insert(probe.Hash, Entries.size(), kCapacity);
  }
  Entries.push_back(Store(entry));
  return TableAdd::kAdded;
}

LabelProbe OperandLabelTable::Probe(std::string_view name) const {
  LabelProbe probe;
  probe.Made = true;
  probe.Hash = NameSlots::Hash(name);
  probe.Entry = Index.Find(
      name, probe.Hash, [this](size_t e) { return NameOf(e); }, probe.Slot);
  return probe;
}

size_t OperandLabelTable::EntryNumber(std::string_view name) const {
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
  if (First.Find(name, hash, name_of) == NameSlots::kAbsent) First.Insert(hash, Entries.size(), kCapacity);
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
