#include "compiler/warnings/program_warnings.h"

#include <unordered_set>

#include "compiler/codegen/instruction_table.h"
#include "compiler/operands/operand_parser.h"
#include "compiler/source/statement_scan.h"
#include "compiler/state/compilation.h"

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

PlaceView AtWord(const Compilation& c, PlaceView place, int word) {
  if (const uint32_t column = WordColumn(c.stmt.SourceLine, word)) place.Column = column;
  return place;
}

}  // namespace

ProgramWarnings::Spot ProgramWarnings::Keep(const PlaceView& place) {
  // Statements come file by file: the last file is nearly always the one.
  if (files_.empty() || files_.back() != place.File) files_.emplace_back(place.File);
  return {static_cast<uint32_t>(files_.size() - 1), place.Line, place.Column};
}

SourcePlace ProgramWarnings::PlaceOf(const Spot& spot) const { return {files_[spot.file], spot.line, spot.column}; }

void ProgramWarnings::Warn(Warning id, const Spot& spot, std::string text, std::vector<DiagnosticNote> notes) {
  found_.push_back({PlaceOf(spot), Severity::kWarning, std::move(text), std::move(notes), RowOf(id).Name});
}

void ProgramWarnings::Observe(Compilation& c, const PlaceView& place, bool defined_label, bool declared_label) {
  const StatementWords& w = c.stmt.words;
  const InstructionRow* row = FindInstruction(w.Word1);
  if (defined_label) {
    programLabels_.emplace_back(w.Word1.substr(0, w.Word1.size() - 1), Keep(place));
    afterEnd_ = false;
  }
  if (declared_label) {
    operandLabels_.emplace_back(w.Word1, Keep(place));
    usedOperandLabels_.emplace(w.Word1, false);
    return;
  }
  if (afterEnd_ && !c.stmt.code.empty()) {
    Warn(Warning::kUnreachable, Keep(place), "code after END or RET is never run: no program label stands before it",
         {{PlaceOf(end_), "the program or subroutine ends here"}});
    afterEnd_ = false;
  }
  if (Is(row, "JME")) afterEnd_ = false;  // the open JMP jumps here
  if (Is(row, "END") || Is(row, "RET")) {
    afterEnd_ = true;
    end_ = Keep(place);
  }
  if (Is(row, "OUT") || Is(row, "OUTNOT")) {
    const OperandInfo bit = Operand(c, w.Operand(1), true);
    auto [first, added] = coils_.try_emplace(uint64_t{bit.Address} * 8 + bit.BitNo);
    if (added) {
      first->second = {Keep(AtWord(c, place, 2)), w.Operand(1)};
    } else {
      Warn(Warning::kDoubleCoil, Keep(AtWord(c, place, 2)),
           "double coil: " + w.Operand(1) + " is written by OUT/OUTNOT again, so the earlier rung's result is lost",
           {{PlaceOf(first->second.spot), first->second.operand + " is first written here"}});
    }
  }
  if (Is(row, "TIM") || Is(row, "CNT")) {
    const OperandInfo input = Operand(c, w.Operand(1), true);
    auto [first, added] = counters_.try_emplace(input.Address);
    if (added) {
      first->second = {Keep(AtWord(c, place, 2)), w.Operand(1)};
    } else {
      Warn(Warning::kCounterReuse, Keep(AtWord(c, place, 2)),
           "timer/counter " + w.Operand(1) + " is driven by a second TIM/CNT statement",
           {{PlaceOf(first->second.spot), "first driven here by " + first->second.operand}});
    }
  }
  if (Is(row, "MOVASC")) {
    const std::string& line = c.stmt.SourceLine;
    const size_t bar = line.find('|'), quote = line.find('\'');
    if (quote != std::string::npos && bar > quote) {
      PlaceView at = place;
      at.Column = static_cast<uint32_t>(bar + 1);
      Warn(Warning::kMovascComment, Keep(at), "MOVASC takes its text from bars inside its comment");
    }
  }
  CheckOperands(c, row, place);
}

// Operand words: labels they use, and "@" before a constant.
void ProgramWarnings::CheckOperands(Compilation& c, const InstructionRow* row, const PlaceView& place) {
  const StatementWords& w = c.stmt.words;
  if (w.Word1.empty() || w.Word1[0] == '"' || w.Word2.starts_with(">")) return;  // texts and messages
  if (Is(row, "GOTO") || Is(row, "GOSUB")) return;                             // program labels
  const int last = Is(row, "MOVASC") ? 1 : 4;  // MOVASC's other words are its text
  for (int i = 1; i <= last; ++i) {
    const std::string& word = w.Operand(i);
    if (word.empty()) continue;
    const std::string_view name = std::string_view(word).substr(word[0] == '@' ? 1 : 0);
    if (!usedOperandLabels_.empty())
      if (auto it = usedOperandLabels_.find(name); it != usedOperandLabels_.end()) it->second = true;
    if (word[0] != '@' || !row) continue;
    const OperandInfo r = Operand(c, word, false);
    if (r.IsByte && r.Indirect && RowOf(r.Area).constant) {
      Warn(Warning::kIndirectConstant, Keep(AtWord(c, place, i + 1)),
           "'@' in front of the constant " + word + " has no effect: the constant itself is used");
    }
  }
}

std::vector<Diagnostic> ProgramWarnings::Finish(const Compilation& c) {
  std::vector<Diagnostic> all = std::move(found_);
  for (const auto& [name, spot] : operandLabels_) {
    if (!usedOperandLabels_.find(name)->second)
      all.push_back({PlaceOf(spot), Severity::kWarning, "operand label " + name + " is never used", {},
                     RowOf(Warning::kUnusedLabel).Name});
  }
  std::unordered_set<std::string_view> referenced;
  for (const LabelReferenceEntry& ref : c.references.entries()) referenced.insert(ref.name);
  for (const auto& [name, spot] : programLabels_) {
    if (!referenced.count(name))
      all.push_back({PlaceOf(spot), Severity::kWarning, "program label " + name + " is never used by GOTO or GOSUB", {},
                     RowOf(Warning::kUnusedLabel).Name});
  }
  return all;
}
