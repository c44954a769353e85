#include "compiler/diagnostics/warning_names.h"

namespace {

constexpr WarningRow kWarnings[] = {
    {Warning::kDoubleCoil, "double-coil", "one bit written by OUT/OUTNOT in two statements"},
    {Warning::kUnusedLabel, "unused-label", "an operand label or a program label that nothing uses"},
    {Warning::kUnreachable, "unreachable", "code after END or RET that no program label precedes"},
    {Warning::kCounterReuse, "counter-reuse", "one timer/counter number driven by two TIM/CNT statements"},
    {Warning::kIndirectConstant, "indirect-constant", "'@' in front of a constant, which has no effect"},
    {Warning::kMovascComment, "movasc-comment", "a MOVASC whose text comes from bars inside its comment"},
    {Warning::kDuplicateLabel, "duplicate-label",
     "a program label defined again (GOTO/GOSUB go to the first)"},
};

// The rows stand in the order of the enum, so that an id is its row's index.
constexpr bool RowsInOrder() {
  for (size_t i = 0; i < std::size(kWarnings); ++i)
    if (static_cast<size_t>(kWarnings[i].Id) != i) return false;
  return true;
}
static_assert(RowsInOrder());
static_assert(std::size(kWarnings) <= 32, "a WarningSet holds 32 bits");

}  // namespace

std::span<const WarningRow> WarningRows() { return kWarnings; }

const WarningRow* FindWarning(std::string_view name) {
  for (const WarningRow& row : kWarnings)
    if (name == row.Name) return &row;
  return nullptr;
}

const WarningRow& RowOf(Warning id) { return kWarnings[static_cast<size_t>(id)]; }

WarningSet WarningSet::All() {
  WarningSet set;
  for (const WarningRow& row : kWarnings) set.Add(row.Id);
  return set;
}
