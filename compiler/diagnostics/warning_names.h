#pragma once
// The warnings of the compile: one row each, whose name is the word of
// -W<name> and -Wno-<name> and the rule id of the SARIF log.
#include <cstdint>
#include <span>
#include <string_view>

enum class Warning : uint8_t {
  kDoubleCoil,
  kUnusedLabel,
  kUnreachable,
  kCounterReuse,
  kIndirectConstant,
  kMovascComment,
  kDuplicateLabel,
};

struct WarningRow {
  Warning Id;
  const char* Name;
  const char* Summary;      // one line, for --help and the SARIF rule
  const char* Description;  // what it finds, for the SARIF rule
  const char* Help;         // how to mend it or switch it off
};

std::span<const WarningRow> WarningRows();

// The row called `name`; null when there is none.
const WarningRow* FindWarning(std::string_view name);

const WarningRow& RowOf(Warning id);

// A set of warnings, one bit per row.
class WarningSet {
 public:
  static WarningSet All();
  bool Has(Warning w) const { return (Bits >> static_cast<int>(w)) & 1; }
  void Add(Warning w) { Bits |= uint32_t{1} << static_cast<int>(w); }
  void Remove(Warning w) { Bits &= ~(uint32_t{1} << static_cast<int>(w)); }
  bool operator==(const WarningSet&) const = default;

 private:
  uint32_t Bits = 0;
};
