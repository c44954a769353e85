#include "compiler/diagnostics/warning_names.h"

namespace {

constexpr WarningRow kWarnings[] = {
    {Warning::kDoubleCoil, "double-coil", "one bit written by OUT/OUTNOT in two statements",
     "Two OUT or OUTNOT statements write one bit, so the later one decides it and the earlier rung's result is "
     "lost.",
     "Write the bit from one rung (combine the rungs with OR), or switch the warning off with -Wno-double-coil."},
    {Warning::kUnusedLabel, "unused-label", "an operand label or a program label that nothing uses",
     "A label is declared but no statement uses it.",
     "Remove the label, or switch the warning off with -Wno-unused-label."},
    {Warning::kUnreachable, "unreachable", "code after END or RET that no program label precedes",
     "The statements after END or RET can never run, since no GOTO or GOSUB can reach them.",
     "Put a program label before them, or remove them; -Wno-unreachable switches the warning off."},
    {Warning::kCounterReuse, "counter-reuse", "one timer/counter number driven by two TIM/CNT statements",
     "Two TIM or CNT statements drive one timer or counter, so each disturbs the other's count.",
     "Give each TIM/CNT a number of its own, or switch the warning off with -Wno-counter-reuse."},
    {Warning::kIndirectConstant, "indirect-constant", "'@' in front of a constant, which has no effect",
     "An '@' before a constant does not make it indirect: the constant itself is used.",
     "Remove the '@', or switch the warning off with -Wno-indirect-constant."},
    {Warning::kMovascComment, "movasc-comment", "a MOVASC whose text comes from bars inside its comment",
     "The text of a MOVASC is taken from between bars that stand inside its comment.",
     "Write the text before the comment, or switch the warning off with -Wno-movasc-comment."},
    {Warning::kDuplicateLabel, "duplicate-label",
     "a program label defined again (GOTO/GOSUB go to the first)",
     "A program label is defined a second time; the language allows it, and GOTO and GOSUB go to the first.",
     "Give the second label another name, or switch the warning off with -Wno-duplicate-label."},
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
