#pragma once
// The declaration tables of one compile. Each has a fixed capacity and says
// so when full; lookups by name go through a hash index that keeps the first
// declaration of a name, so no lookup ever scans a table.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/symbols/short_text.h"

enum class TableAdd { kAdded, kDuplicate, kFull, kTooLong };

// The index of a table's names: open addressing over entry numbers, four
// bytes a slot (the entry number and the high half of the name's hash, so
// that a search compares names only where those bits match), at most three
// quarters full. It starts with kFirstSlots slots, a few pages, and grows
// once, to what the table's whole capacity needs, rehashing the names it
// holds: a table of a few hundred names costs two pages, a full one a single
// rehash. The slots are zeroed when taken: the names rehashed into the
// grown index land on every page of it anyway, and a page read before it is
// written (a look-up, then the add) would be faulted in twice.
class NameSlots {
 public:
  static constexpr size_t kAbsent = static_cast<size_t>(-1);
  // Entry numbers as a slot keeps them (plus one) in sixteen bits.
  static constexpr size_t kMostEntries = 0xFFFE;
  static constexpr size_t kFirstSlots = 2048;
  NameSlots() = default;
  NameSlots(const NameSlots& other);
  NameSlots& operator=(const NameSlots& other) { return *this = NameSlots(other); }
  // A moved-from index has no slots and is full: its next insert allocates.
  NameSlots(NameSlots&& other) noexcept
      : Slots(std::move(other.Slots)),
        Mask(std::exchange(other.Mask, 0)),
        Count(std::exchange(other.Count, 0)),
        Room(std::exchange(other.Room, 0)) {}
  NameSlots& operator=(NameSlots&& other) noexcept {
    Slots = std::move(other.Slots);
    Mask = std::exchange(other.Mask, 0);
    Count = std::exchange(other.Count, 0);
    Room = std::exchange(other.Room, 0);
    return *this;
  }
  // Computed once per name by the caller, for both Find and Insert: eight
  // bytes a step, mixed so that the low bits (the slot) and the high ones
  // (kept in it) depend on all of them.
  static uint32_t Hash(std::string_view name) {
    using short_text::Load8;
    const char* at = name.data();
    const size_t n = name.size();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    auto mix = [&h](uint64_t eight) {
      h = (h ^ eight) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    };
    if (n < 8) {
      mix(short_text::Short(at, n));
    } else {
      size_t i = 0;
      for (; i + 8 <= n; i += 8) mix(Load8(at + i));
      if (i < n) mix(Load8(at + n - 8));
    }
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    return static_cast<uint32_t>(h);
  }
  // The entry number of `name`, or kAbsent; `name_of(i)` gives entry i's name.
  template <class NameOf>
  size_t Find(std::string_view name, uint32_t hash, const NameOf& name_of) const {
    uint32_t empty_slot;
    return Find(name, hash, name_of, empty_slot);
  }
  // Find, which also gives where the search ended, the empty slot that
  // Insert would fill (kNoSlot when nothing is indexed yet). The slot is
  // given with the index's size added, so that InsertAt tells a slot of the
  // index before it grew.
  static constexpr uint32_t kNoSlot = 0xFFFFFFFF;
  template <class NameOf>
  size_t Find(std::string_view name, uint32_t hash, const NameOf& name_of, uint32_t& empty_slot) const {
    empty_slot = kNoSlot;
    if (!Slots) return kAbsent;
    for (uint32_t i = hash & Mask;; i = (i + 1) & Mask) {
      const uint32_t slot = Slots[i];
      if (slot == 0) {
        empty_slot = i + Mask + 1;
        return kAbsent;
      }
      if ((slot ^ hash) >> 16 == 0 && short_text::Same(name_of((slot & 0xFFFF) - 1), name))
        return (slot & 0xFFFF) - 1;
    }
  }
  // Indexes entry number `entry` (below `capacity`, the table's, the same at
  // every call, at most kMostEntries) under a name of `hash` that is not
  // indexed yet. `name_of` gives the names indexed so far, for the growth.
  template <class NameOf>
  void Insert(uint32_t hash, size_t entry, size_t capacity, const NameOf& name_of) {
    if (Full()) {
      const Grown grown = Grow(capacity);
      for (size_t i = 0; i < grown.Count; ++i)
        if (const uint32_t slot = grown.Slots[i])
          Put(Hash(name_of((slot & 0xFFFF) - 1)), (slot & 0xFFFF) - 1);
    }
    Put(hash, entry);
  }
  // Insert into `slot`, the one a Find of the name gave, when it is still
  // empty and the index has not grown since: then nothing indexed since lies
  // on the name's search path, so the name is still absent and this is where
  // Insert would put it. False (and nothing changed) when it is not, or when
  // the index must grow first.
  bool InsertAt(uint32_t slot, uint32_t hash, size_t entry) {
    const uint32_t i = slot - (Mask + 1);
    if (i > Mask || Full() || Slots[i] != 0) return false;
    Slots[i] = (hash & 0xFFFF0000u) | static_cast<uint32_t>(entry + 1);
    ++Count;
    return true;
  }

 private:
  struct Grown {
    std::unique_ptr<uint32_t[]> Slots;  // the old slots, for the caller to rehash
    size_t Count;
  };
  static size_t SlotsFor(size_t capacity);
  // True when one more name would pass three quarters of the slots (or there
  // are none: none yet, or moved away).
  bool Full() const { return Count >= Room; }
  Grown Grow(size_t capacity);
  void Put(uint32_t hash, size_t entry);

  std::unique_ptr<uint32_t[]> Slots;
  uint32_t Mask = 0;  // the slot count less one; 0 before the first slot
  size_t Count = 0;
  size_t Room = 0;  // three quarters of the slots (0 without slots): the names it takes
};

// The texts of a table's entries, packed into blocks that never move: a
// string of its own per text would cost a heap block each. A text is found
// by its pointer, or by a 32-bit handle (its block and its offset there)
// where a table keeps many; the handles name at most 65,536 blocks, far more
// than the tables' capacities fill. Move-only, so that views into it never
// outlive it.
class TextStore {
 public:
  TextStore() = default;
  TextStore(TextStore&& other) noexcept
      : Blocks(std::move(other.Blocks)),
        Used(std::exchange(other.Used, kBlock)),
        Last(std::exchange(other.Last, nullptr)),
        LastHandle(std::exchange(other.LastHandle, 0)) {}
  TextStore& operator=(TextStore&& other) noexcept {
    Blocks = std::move(other.Blocks);
    Used = std::exchange(other.Used, kBlock);
    Last = std::exchange(other.Last, nullptr);
    LastHandle = std::exchange(other.LastHandle, 0);
    return *this;
  }
  // Room for `size` bytes that stays where it is while the store lives.
  char* Take(size_t size) {
    char* at;
    Place(size, at);
    return at;
  }
  // The same, found again by At(handle).
  uint32_t Place(size_t size) {
    char* at;
    return Place(size, at);
  }
  // The same, with where the room lies.
  uint32_t Place(size_t size, char*& at) {
    if (Used + size >= kBlock) {
      const uint32_t handle = PlaceInNewBlock(size);
      at = At(handle);
      return handle;
    }
    const auto handle = static_cast<uint32_t>(LastHandle | Used);
    at = Last + Used;
    Used += size;
    return handle;
  }
  char* At(uint32_t handle) const { return Blocks[handle >> 16].get() + (handle & 0xFFFF); }
  // A copy of `text` kept the same way.
  std::string_view Keep(std::string_view text);

 private:
  static constexpr size_t kBlock = 64 * 1024;
  uint32_t PlaceInNewBlock(size_t size);

  std::vector<std::unique_ptr<char[]>> Blocks;
  size_t Used = kBlock;     // of the last block; kBlock before the first
  char* Last = nullptr;     // the last block
  uint32_t LastHandle = 0;  // its handle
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
  // Entry before a look-up is made. Sixteen bytes in all: a look-up is
  // handed back in registers.
  static constexpr size_t kNotMade = NameSlots::kAbsent - 1;
  size_t Entry = kNotMade;  // the name's entry, or NameSlots::kAbsent
  uint32_t Hash = 0;
  uint32_t Slot = NameSlots::kNoSlot;  // where it would be indexed
  bool Made() const { return Entry != kNotMade; }
};
static_assert(sizeof(LabelProbe) <= 16);

class OperandLabelTable {
 public:
  OperandLabelTable() = default;
  // A copy's entries view the copy's own texts.
  OperandLabelTable(const OperandLabelTable& other);
  OperandLabelTable& operator=(const OperandLabelTable& other) { return *this = OperandLabelTable(other); }
  OperandLabelTable(OperandLabelTable&& other) noexcept
      : Entries(std::move(other.Entries)),
        Count(std::exchange(other.Count, 0)),
        Index(std::move(other.Index)),
        Texts(std::move(other.Texts)) {}
  OperandLabelTable& operator=(OperandLabelTable&& other) noexcept {
    Entries = std::move(other.Entries);
    Count = std::exchange(other.Count, 0);
    Index = std::move(other.Index);
    Texts = std::move(other.Texts);
    return *this;
  }
  static constexpr size_t kCapacity = 20000;
  // Each text of an entry is at most this long (the compile keeps far
  // shorter ones); Add refuses a longer one (kTooLong), and no longer name
  // is found.
  static constexpr size_t kLongestText = 255;
  // Invariant: a duplicate name is refused and the first entry stays.
  TableAdd Add(const OperandLabelEntry& entry);
  // The same with `probe`, a Probe of entry.Name made since the last Add
  // (or before it, when the slot has been taken or the index has grown
  // since: then it looks again).
  TableAdd Add(const OperandLabelEntry& entry, const LabelProbe& probe) {
    return Add(entry.Name, entry.Operand, entry.Comment, entry.Attached, probe);
  }
  // The same by the entry's fields, which the usual way reads where they
  // lie (an entry is built only for the others).
  TableAdd Add(std::string_view name, std::string_view operand, std::string_view comment, uint32_t attached,
               const LabelProbe& probe) {
    // The way of nearly every declaration: looked up, absent, indexed where
    // the look-up ended.
    if (probe.Entry == NameSlots::kAbsent && Count != 0 && Count < kCapacity &&
        Fits(name, operand, comment) && Index.InsertAt(probe.Slot, probe.Hash, Count)) {
      Store(name, operand, comment, attached);
      return TableAdd::kAdded;
    }
    return AddOtherwise({name, operand, comment, attached}, probe);
  }
  LabelProbe Probe(std::string_view name) const;
  // The operand text of the label `name`, if declared.
  std::optional<std::string_view> Find(std::string_view name) const;
  // The entry number of the label `name`, or NameSlots::kAbsent.
  size_t EntryNumber(std::string_view name) const;
  OperandLabelEntry Entry(size_t i) const {
    const Kept& kept = Entries[i];
    const char* text = Texts.At(kept.Text);
    const char* operand = text + kept.NameLength;
    return {{text, kept.NameLength},
            {operand, kept.OperandLength},
            {operand + kept.OperandLength, kept.CommentLength},
            kept.Attached};
  }
  size_t size() const { return Count; }
  // A word that the table's user keeps with entry i, not read here (the
  // operand parser keeps the operand parsed once): the entry's `attached`
  // as added, or as set since. A copy of the table keeps it.
  uint32_t Attached(size_t i) const { return Entries[i].Attached; }
  void Attach(size_t i, uint32_t value) { Entries[i].Attached = value; }

 private:
  static_assert(kCapacity <= NameSlots::kMostEntries);
  // An entry as kept: the handle of its name, operand and comment, one
  // after another in Texts, and their lengths. Twelve bytes (half of three
  // views) for the largest table of a compile. Left uninitialised where it
  // is taken: the entries are reserved whole at the first Add (so that the
  // table never holds an old and a new array at once), and a page of them
  // is touched only when the entries reach it, in the order declared.
  struct Kept {
    uint32_t Text;
    uint32_t Attached;
    uint8_t NameLength, OperandLength, CommentLength;
  };
  std::string_view NameOf(size_t i) const { return {Texts.At(Entries[i].Text), Entries[i].NameLength}; }
  static bool Fits(std::string_view name, std::string_view operand, std::string_view comment) {
    return name.size() <= kLongestText && operand.size() <= kLongestText && comment.size() <= kLongestText;
  }
  static bool Fits(const OperandLabelEntry& entry) { return Fits(entry.Name, entry.Operand, entry.Comment); }
  TableAdd AddOtherwise(const OperandLabelEntry& entry, const LabelProbe& probe);
  void Store(const OperandLabelEntry& entry) {
    Store(entry.Name, entry.Operand, entry.Comment, entry.Attached);
  }
  void Store(std::string_view name_text, std::string_view operand_text, std::string_view comment_text,
             uint32_t attached) {
    const size_t name = name_text.size(), operand = operand_text.size(), comment = comment_text.size();
    char* at;
    const uint32_t handle = Texts.Place(name + operand + comment, at);
    short_text::Copy(at, name_text);
    short_text::Copy(at + name, operand_text);
    short_text::Copy(at + name + operand, comment_text);
    Entries[Count++] = {handle, attached, static_cast<uint8_t>(name), static_cast<uint8_t>(operand),
                        static_cast<uint8_t>(comment)};
  }

  std::unique_ptr<Kept[]> Entries;  // kCapacity of them from the first Add
  size_t Count = 0;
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
  static_assert(kCapacity <= NameSlots::kMostEntries);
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
