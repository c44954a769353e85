#pragma once
// The declaration tables of one compile. Each has a fixed capacity and says
// so when full; lookups by name go through a hash index that keeps the first
// declaration of a name, so no lookup ever scans a table.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TableAdd { kAdded, kDuplicate, kFull };

// The index of a table's names: open addressing over entry numbers, with
// the hash beside each, sized once for the table's whole capacity (at most
// three quarters full) so that it never grows. The slots are taken zeroed
// from the system: a page is touched only when a name lands on it, so a
// small table costs a few pages and a full one no rehashing.
class NameSlots {
 public:
  static constexpr size_t kAbsent = static_cast<size_t>(-1);
  NameSlots() = default;
  NameSlots(const NameSlots& other);
  NameSlots& operator=(const NameSlots& other) { return *this = NameSlots(other); }
  NameSlots(NameSlots&&) = default;
  NameSlots& operator=(NameSlots&&) = default;
  // Computed once per name by the caller, for both Find and Insert.
  static uint32_t Hash(std::string_view name);
  // The entry number of `name`, or kAbsent; `name_of(i)` gives entry i's name.
  template <class NameOf>
  size_t Find(std::string_view name, uint32_t hash, const NameOf& name_of) const {
    if (!Slots) return kAbsent;
    for (size_t i = hash & Mask;; i = (i + 1) & Mask) {
      const Slot& slot = Slots[i];
      if (slot.Entry == 0) return kAbsent;
      if (slot.Hash == hash && name_of(slot.Entry - 1) == name) return slot.Entry - 1;
    }
  }
  // Find, which also gives the empty slot where the search ended (kNoSlot
  // when nothing is indexed yet): the slot Insert would fill.
  static constexpr uint32_t kNoSlot = 0xFFFFFFFF;
  template <class NameOf>
  size_t Find(std::string_view name, uint32_t hash, const NameOf& name_of, uint32_t& empty_slot) const {
    empty_slot = kNoSlot;
    if (!Slots) return kAbsent;
    for (size_t i = hash & Mask;; i = (i + 1) & Mask) {
      const Slot& slot = Slots[i];
      if (slot.Entry == 0) {
        empty_slot = static_cast<uint32_t>(i);
        return kAbsent;
      }
      if (slot.Hash == hash && name_of(slot.Entry - 1) == name) return slot.Entry - 1;
    }
  }
  // Indexes entry number `entry` (below `capacity`, the table's, the same at
  // every call) under a name of `hash` that is not indexed yet.
  void Insert(uint32_t hash, size_t entry, size_t capacity);
  // Insert into `slot`, the one a Find of the name gave, when it is still
  // empty: then nothing indexed since lies on the name's search path, so the
  // name is still absent and this is where Insert would put it. False (and
  // nothing changed) when it is not.
  bool InsertAt(uint32_t slot, uint32_t hash, size_t entry);

 private:
  struct Slot {
    uint32_t Hash = 0;
    uint32_t Entry = 0;  // entry number + 1; 0: empty
  };
  struct Free {
    void operator()(Slot* slots) const;
  };
  static size_t SlotsFor(size_t capacity);
  void Allocate(size_t count);

  std::unique_ptr<Slot[], Free> Slots;
  size_t Mask = 0;
};

// The texts of a table's entries, packed into blocks that never move: a
// string of its own per text would cost a heap block each. Move-only, so
// that views into it never outlive it.
class TextStore {
 public:
  // Room for `size` bytes that stays where it is while the store lives.
  char* Take(size_t size);
  // A copy of `text` kept the same way.
  std::string_view Keep(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> Blocks;
  char* Next = nullptr;  // the unused end of the last block
  size_t Free = 0;
};

// In a table, the texts are views into the table's own storage; given to
// Add, they need only live for the call.
struct OperandLabelEntry {
  std::string_view Name;     // at most 32 characters
  std::string_view Operand;  // operand text as written, at most 35 characters
  std::string_view Comment;  // at most 80 characters
  uint32_t Attached = 0;     // see OperandLabelTable::Attached
};

// A look-up of a name in an operand label table, kept to add the name
// without looking it up again.
struct LabelProbe {
  size_t Entry = NameSlots::kAbsent;  // the name's entry, or kAbsent
  uint32_t Hash = 0;
  uint32_t Slot = NameSlots::kNoSlot;  // where it would be indexed
  bool Made = false;                   // false: no look-up was made
};

class OperandLabelTable {
 public:
  OperandLabelTable() = default;
  // A copy's entries view the copy's own texts.
  OperandLabelTable(const OperandLabelTable& other);
  OperandLabelTable& operator=(const OperandLabelTable& other) { return *this = OperandLabelTable(other); }
  OperandLabelTable(OperandLabelTable&&) = default;
  OperandLabelTable& operator=(OperandLabelTable&&) = default;
  static constexpr size_t kCapacity = 20000;
  // Invariant: a duplicate name is refused and the first entry stays.
  TableAdd Add(OperandLabelEntry entry);
  // The same with `probe`, a Probe of entry.Name made since the last Add
  // (or before it, when the slot has been taken since: then it looks again).
  TableAdd Add(OperandLabelEntry entry, const LabelProbe& probe);
  LabelProbe Probe(std::string_view name) const;
  // The operand text of the label `name`, if declared.
  std::optional<std::string_view> Find(std::string_view name) const;
  // The entry number of the label `name`, or NameSlots::kAbsent.
  size_t EntryNumber(std::string_view name) const;
  OperandLabelEntry Entry(size_t i) const;
  size_t size() const { return Entries.size(); }
  // A word that the table's user keeps with entry i, not read here (the
  // operand parser keeps the operand parsed once): the entry's `attached`
  // as added, or as set since. A copy of the table keeps it.
  uint32_t Attached(size_t i) const { return Entries[i].Attached; }
  void Attach(size_t i, uint32_t value) { Entries[i].Attached = value; }

 private:
  // An entry as kept: name, operand and comment one after another. Half
  // the size of three views, for the largest table of a compile.
  struct Kept {
    const char* Text = nullptr;
    uint32_t NameLength = 0, OperandLength = 0, CommentLength = 0;
    uint32_t Attached = 0;  // in what would be padding
  };
  Kept Store(const OperandLabelEntry& entry);
  std::string_view NameOf(size_t i) const { return {Entries[i].Text, Entries[i].NameLength}; }

  std::vector<Kept> Entries;
  NameSlots Index;
  TextStore Texts;
};

struct ProgramLabelEntry {
  std::string_view Name;
  uint32_t Address = 0;
};

class ProgramLabelTable {
 public:
  ProgramLabelTable() = default;
  // A copy's entries view the copy's own texts.
  ProgramLabelTable(const ProgramLabelTable& other);
  ProgramLabelTable& operator=(const ProgramLabelTable& other) { return *this = ProgramLabelTable(other); }
  ProgramLabelTable(ProgramLabelTable&&) = default;
  ProgramLabelTable& operator=(ProgramLabelTable&&) = default;
  static constexpr size_t kCapacity = 10000;
  // Duplicate names are kept; Find returns the first one.
  TableAdd Add(std::string_view name, uint32_t address);
  const ProgramLabelEntry* Find(std::string_view name) const;
  const std::vector<ProgramLabelEntry>& entries() const { return Entries; }
  size_t size() const { return Entries.size(); }

 private:
  std::vector<ProgramLabelEntry> Entries;
  NameSlots First;
  TextStore Texts;
};

struct LabelReferenceEntry {
  std::string_view Name;
  uint32_t PatchPosition = 0;  // code address of the address bytes to fill
  uint32_t Line = 0;
  std::string_view File;  // the whole name; the error list shows kFileLength characters of it
  uint32_t Column = 0;    // of the label word in its line, for reports

  static constexpr size_t kFileLength = 8;
};

class LabelReferenceTable {
 public:
  LabelReferenceTable() = default;
  // A copy's entries view the copy's own texts.
  LabelReferenceTable(const LabelReferenceTable& other);
  LabelReferenceTable& operator=(const LabelReferenceTable& other) {
    return *this = LabelReferenceTable(other);
  }
  LabelReferenceTable(LabelReferenceTable&&) = default;
  LabelReferenceTable& operator=(LabelReferenceTable&&) = default;
  static constexpr size_t kCapacity = 10000;
  TableAdd Add(LabelReferenceEntry entry);
  const std::vector<LabelReferenceEntry>& entries() const { return Entries; }
  size_t size() const { return Entries.size(); }

 private:
  std::vector<LabelReferenceEntry> Entries;
  TextStore Texts;
};
