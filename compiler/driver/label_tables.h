#pragma once
// The declaration tables of one compile. Each has a fixed capacity and says
// so when full; lookups by name go through a hash map that keeps the first
// declaration of a name, so no lookup ever scans a table.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class TableAdd { kAdded, kDuplicate, kFull };

// Lets the name maps be searched with a string_view, without a copy per lookup.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
// Keys view the names held in the table's own entries: the entries are
// reserved at full capacity on the first add, so they never move.
using NameIndex = std::unordered_map<std::string_view, size_t, NameHash, std::equal_to<>>;

struct OperandLabelEntry {
  std::string name;     // at most 32 characters
  std::string operand;  // operand text as written, at most 35 characters
  std::string comment;  // at most 80 characters
};

class OperandLabelTable {
 public:
  OperandLabelTable() = default;
  // A copy's index would view the other table's names.
  OperandLabelTable(const OperandLabelTable&) = delete;
  OperandLabelTable& operator=(const OperandLabelTable&) = delete;
  OperandLabelTable(OperandLabelTable&&) = default;
  OperandLabelTable& operator=(OperandLabelTable&&) = default;
  static constexpr size_t kCapacity = 20000;
  // Invariant: a duplicate name is refused and the first entry stays.
  TableAdd Add(OperandLabelEntry entry);
  // The operand text of the label `name`, or null.
  const std::string* Find(std::string_view name) const;
  const std::vector<OperandLabelEntry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }

 private:
  std::vector<OperandLabelEntry> entries_;
  NameIndex index_;
};

struct ProgramLabelEntry {
  std::string name;
  uint32_t address = 0;
};

class ProgramLabelTable {
 public:
  ProgramLabelTable() = default;
  // A copy's index would view the other table's names.
  ProgramLabelTable(const ProgramLabelTable&) = delete;
  ProgramLabelTable& operator=(const ProgramLabelTable&) = delete;
  ProgramLabelTable(ProgramLabelTable&&) = default;
  ProgramLabelTable& operator=(ProgramLabelTable&&) = default;
  static constexpr size_t kCapacity = 10000;
  // Duplicate names are kept; Find returns the first one.
  TableAdd Add(std::string name, uint32_t address);
  const ProgramLabelEntry* Find(std::string_view name) const;
  const std::vector<ProgramLabelEntry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }

 private:
  std::vector<ProgramLabelEntry> entries_;
  NameIndex first_;
};

struct LabelReferenceEntry {
  std::string name;
  uint32_t patchPosition = 0;  // code address of the address bytes to fill
  uint32_t line = 0;
  std::string file;  // at most kFileLength characters

  static constexpr size_t kFileLength = 8;
};

class LabelReferenceTable {
 public:
  static constexpr size_t kCapacity = 10000;
  TableAdd Add(LabelReferenceEntry entry);
  const std::vector<LabelReferenceEntry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  // Drops the entries past `size` (a statement that is compiled again).
  void Truncate(size_t size) { entries_.resize(size); }

 private:
  std::vector<LabelReferenceEntry> entries_;
};
