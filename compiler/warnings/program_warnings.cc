#include "compiler/warnings/program_warnings.h"

#include <unordered_set>

#include "compiler/codegen/instruction_table.h"
#include "compiler/operands/operand_parser.h"
#include "compiler/source/statement_scan.h"
#include "compiler/state/compilation.h"
#include "compiler/state/statement_effects.h"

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

SourcePlace ProgramWarnings::PlaceOf(const Spot& spot) const {
  return {files_[spot.file], spot.line, spot.column};
}

void ProgramWarnings::Warn(Warning id, const Spot& spot, std::string text,
                           std::vector<DiagnosticNote> notes) {
  found_.push_back({PlaceOf(spot), Severity::kWarning, std::move(text), std::move(notes), RowOf(id).Name});
}

void ProgramWarnings::FirstOrWarn(std::unordered_map<uint64_t, Written>& firsts, uint64_t key, Warning id,
                                  Compilation& c, const PlaceView& place, std::string text,
                                  const char* note) {
  const std::string operand(c.stmt.words.Operand(1));
  auto [first, added] = firsts.try_emplace(key);
  if (added) {
    first->second = {Keep(AtWord(c, place, 2)), operand};
    return;
  }
  Warn(id, Keep(AtWord(c, place, 2)), std::move(text),
       {{PlaceOf(first->second.spot), first->second.operand + note}});
}

void ProgramWarnings::Observe(Compilation& c, const PlaceView& place) {
  const StatementWords& w = c.stmt.words;
  const StatementEffects& effects = c.stmt.Effects;
  const InstructionRow* row = FindInstruction(w.Word1);
  for (const LabelDefinition& d : effects.Definitions()) {
    if (d.Of == LabelDefinition::kProgram) {
      if (const ProgramLabelEntry* label = c.programLabels.Find(d.Name)) {
        programLabels_.emplace_back(label->name, Keep(place));
        auto [first, added] = firstProgramLabels_.try_emplace(label->name, programLabels_.size() - 1);
        if (!added) {
          Warn(Warning::kDuplicateLabel, programLabels_.back().second,
               "program label " + std::string(d.Name) + " is already defined: GOTO and GOSUB go to the first",
               {{PlaceOf(programLabels_[first->second].second), "first declared here"}});
        }
      }
      afterEnd_ = false;
    } else if (const size_t entry = c.operandLabels.EntryNumber(d.Name); entry != NameSlots::kAbsent) {
      operandLabels_.emplace_back(entry, Keep(place));
    }
  }
  for (const LabelUse& use : effects.LabelUses()) {
    const size_t entry = c.operandLabels.EntryNumber(use.Name);
    if (entry == NameSlots::kAbsent) continue;
    if (entry >= usedOperandLabels_.size()) usedOperandLabels_.resize(c.operandLabels.size());
    usedOperandLabels_[entry] = true;
  }
  if (afterEnd_ && !c.stmt.code.empty()) {
    Warn(Warning::kUnreachable, Keep(place),
         "code after END or RET is never run: no program label stands before it",
         {{PlaceOf(end_), "the program or subroutine ends here"}});
    afterEnd_ = false;
  }
  if (Is(row, "JME")) afterEnd_ = false;  // the open JMP jumps here
  if (Is(row, "END") || Is(row, "RET")) {
    afterEnd_ = true;
    end_ = Keep(place);
  }
  const bool coil = Is(row, "OUT") || Is(row, "OUTNOT"), counter = Is(row, "TIM") || Is(row, "CNT");
  for (const OperandUse& use : effects.Operands()) {
    if (use.Use != OperandUse::kWrite || use.Width != 0) continue;
    const uint64_t key = uint64_t{use.Address} * 8 + static_cast<uint64_t>(use.Bit);
    if (coil) {
      FirstOrWarn(coils_, key, Warning::kDoubleCoil, c, place,
                  "double coil: " + std::string(w.Operand(1)) +
                      " is written by OUT/OUTNOT again, so the earlier rung's result is lost",
                  " is first written here");
    } else if (counter) {  // the counter's input bit
      FirstOrWarn(counters_, key, Warning::kCounterReuse, c, place,
                  "timer/counter " + std::string(w.Operand(1)) + " is driven by a second TIM/CNT statement",
                  " drives it first here");
    }
  }
  if (Is(row, "MOVASC")) {
    const std::string_view line = c.stmt.SourceLine;
    const size_t bar = line.find('|'), quote = line.find('\'');
    if (quote != std::string_view::npos && bar > quote) {
      PlaceView at = place;
      at.Column = static_cast<uint32_t>(bar + 1);
      Warn(Warning::kMovascComment, Keep(at), "MOVASC takes its text from bars inside its comment");
    }
  }
  CheckIndirectConstants(c, row, place);
}

// "@" before a constant, which the specified rules ignore: constants are
// no operand uses, so the words that begin with "@" are parsed again.
void ProgramWarnings::CheckIndirectConstants(Compilation& c, const InstructionRow* row,
                                             const PlaceView& place) {
  const StatementWords& w = c.stmt.words;
  if (!row || Is(row, "MOVASC")) return;  // MOVASC's other words are its text
  for (int i = 1; i <= 4; ++i) {
    const std::string_view word = w.Operand(i);
    if (word.empty() || word[0] != '@') continue;
    const OperandInfo r = Operand(c, word, false);
    if (r.IsByte && r.Indirect && RowOf(r.Area).constant) {
      Warn(Warning::kIndirectConstant, Keep(AtWord(c, place, i + 1)),
           "'@' in front of the constant " + std::string(word) +
               " has no effect: the constant itself is used");
    }
  }
}

std::vector<Diagnostic> ProgramWarnings::Finish(const Compilation& c) {
  std::vector<Diagnostic> all = std::move(found_);
  for (const auto& [entry, spot] : operandLabels_) {
    if (entry < usedOperandLabels_.size() && usedOperandLabels_[entry]) continue;
    all.push_back({PlaceOf(spot),
                   Severity::kWarning,
                   "operand label " + std::string(c.operandLabels.Entry(entry).name) + " is never used",
                   {},
                   RowOf(Warning::kUnusedLabel).Name});
  }
  std::unordered_set<std::string_view> referenced;
  for (const LabelReferenceEntry& ref : c.references.entries()) referenced.insert(ref.name);
  for (const auto& [name, spot] : programLabels_) {
    if (!referenced.count(name))
      all.push_back({PlaceOf(spot),
                     Severity::kWarning,
                     "program label " + std::string(name) + " is never used by GOTO or GOSUB",
                     {},
                     RowOf(Warning::kUnusedLabel).Name});
  }
  return all;
}
