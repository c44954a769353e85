#include "compiler/warnings/program_warnings.h"

#include <set>

#include "compiler/codegen/instruction_table.h"
#include "compiler/state/compilation.h"
#include "compiler/source/statement_scan.h"
#include "compiler/operands/operand_parser.h"

namespace {

// Parses an operand for a check alone: the parser's high-water marks stay
// as the compile left them.
OperandInfo Operand(Compilation& c, std::string_view text, bool bit) {
  const HighWaterMarks marks = c.state.marks;
  OperandInfo r = bit ? BitOperand(c, text) : ByteOperand(c, text);
  c.state.marks = marks;
  return r;
}

bool Is(const InstructionRow* row, std::string_view mnemonic) { return row && row->mnemonic == mnemonic; }

SourcePlace AtWord(const Compilation& c, SourcePlace place, int word) {
  if (const uint32_t column = WordColumn(c.stmt.SourceLine, word)) place.Column = column;
  return place;
}

}  // namespace

void ProgramWarnings::Warn(Warning id, const SourcePlace& place, std::string text, std::vector<DiagnosticNote> notes) {
  found_.push_back({place, Severity::kWarning, std::move(text), std::move(notes), RowOf(id).Name});
}

void ProgramWarnings::Observe(Compilation& c, const SourcePlace& place, bool defined_label, bool declared_label) {
  const StatementWords& w = c.stmt.words;
  const InstructionRow* row = FindInstruction(w.Word1);
  if (defined_label) {
    programLabels_.emplace_back(w.Word1.substr(0, w.Word1.size() - 1), place);
    afterEnd_ = false;
  }
  if (declared_label) {
    operandLabels_.emplace_back(w.Word1, place);
    usedOperandLabels_.emplace(w.Word1, false);
    return;
  }
  if (afterEnd_ && !c.stmt.code.empty()) {
    Warn(Warning::kUnreachable, place, "code after END or RET is never run: no program label stands before it",
         {{end_, "the program or subroutine ends here"}});
    afterEnd_ = false;
  }
  if (Is(row, "JME")) afterEnd_ = false;  // the open JMP jumps here
  if (Is(row, "END") || Is(row, "RET")) {
    afterEnd_ = true;
    end_ = place;
  }
  if (Is(row, "OUT") || Is(row, "OUTNOT")) {
    const OperandInfo bit = Operand(c, w.Operand(1), true);
    const uint64_t key = uint64_t{bit.Address} * 8 + bit.BitNo;
    auto [first, added] = coils_.emplace(key, Written{AtWord(c, place, 2), w.Operand(1)});
    if (!added) {
      Warn(Warning::kDoubleCoil, AtWord(c, place, 2),
           "double coil: " + w.Operand(1) + " is written by OUT/OUTNOT again, so the earlier rung's result is lost",
           {{first->second.place, first->second.operand + " is first written here"}});
    }
  }
  if (Is(row, "TIM") || Is(row, "CNT")) {
    const OperandInfo input = Operand(c, w.Operand(1), true);
    auto [first, added] = counters_.emplace(input.Address, Written{AtWord(c, place, 2), w.Operand(1)});
    if (!added) {
      Warn(Warning::kCounterReuse, AtWord(c, place, 2),
           "timer/counter " + w.Operand(1) + " is driven by a second TIM/CNT statement",
           {{first->second.place, "first driven here by " + first->second.operand}});
    }
  }
  if (Is(row, "MOVASC")) {
    const std::string& line = c.stmt.SourceLine;
    const size_t bar = line.find('|'), quote = line.find('\'');
    if (quote != std::string::npos && bar > quote) {
      SourcePlace at = place;
      at.Column = static_cast<uint32_t>(bar + 1);
      Warn(Warning::kMovascComment, at, "MOVASC takes its text from bars inside its comment");
    }
  }
  CheckOperands(c, place);
}

// Operand words: labels they use, and "@" before a constant.
void ProgramWarnings::CheckOperands(Compilation& c, const SourcePlace& place) {
  const StatementWords& w = c.stmt.words;
  const InstructionRow* row = FindInstruction(w.Word1);
  if (w.Word1.empty() || w.Word1[0] == '"' || w.Word2.starts_with(">")) return;  // texts and messages
  if (Is(row, "GOTO") || Is(row, "GOSUB")) return;                             // program labels
  const int last = Is(row, "MOVASC") ? 1 : 4;  // MOVASC's other words are its text
  for (int i = 1; i <= last; ++i) {
    const std::string& word = w.Operand(i);
    if (word.empty()) continue;
    const std::string name = word[0] == '@' ? word.substr(1) : word;
    if (auto it = usedOperandLabels_.find(name); it != usedOperandLabels_.end()) it->second = true;
    if (word[0] != '@' || !row) continue;
    const OperandInfo r = Operand(c, word, false);
    if (r.IsByte && r.Indirect && RowOf(r.Area).constant) {
      Warn(Warning::kIndirectConstant, AtWord(c, place, i + 1),
           "'@' in front of the constant " + word + " has no effect: the constant itself is used");
    }
  }
}

std::vector<Diagnostic> ProgramWarnings::Finish(const Compilation& c) {
  std::vector<Diagnostic> all = std::move(found_);
  for (const auto& [name, place] : operandLabels_) {
    if (!usedOperandLabels_.at(name))
      all.push_back({place, Severity::kWarning, "operand label " + name + " is never used", {},
                     RowOf(Warning::kUnusedLabel).Name});
  }
  std::set<std::string_view> referenced;
  for (const LabelReferenceEntry& ref : c.references.entries()) referenced.insert(ref.name);
  for (const auto& [name, place] : programLabels_) {
    if (!referenced.count(name))
      all.push_back({place, Severity::kWarning, "program label " + name + " is never used by GOTO or GOSUB", {},
                     RowOf(Warning::kUnusedLabel).Name});
  }
  return all;
}
