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
  slots_.reset(static_cast<Slot*>(std::calloc(count, sizeof(Slot))));
  if (!slots_) throw std::bad_alloc();
  mask_ = count - 1;
}

NameSlots::NameSlots(const NameSlots& other) {
  if (!other.slots_) return;
  Allocate(other.mask_ + 1);
  std::memcpy(slots_.get(), other.slots_.get(), (mask_ + 1) * sizeof(Slot));
}

void NameSlots::Insert(uint32_t hash, size_t entry, size_t capacity) {
  if (!slots_) Allocate(SlotsFor(capacity));
  size_t i = hash & mask_;
  while (slots_[i].entry != 0) i = (i + 1) & mask_;
  slots_[i] = {hash, static_cast<uint32_t>(entry + 1)};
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
            static_cast<uint32_t>(entry.comment.size()), entry.attached};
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
          text.substr(kept.nameLength + kept.operandLength), kept.attached};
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
  index_.Insert(hash, entries_.size(), kCapacity);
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
  if (first_.Find(name, hash, name_of) == NameSlots::kAbsent) first_.Insert(hash, entries_.size(), kCapacity);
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
