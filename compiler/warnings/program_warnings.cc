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
  const HighWaterMarks marks = c.State.Marks;
  OperandInfo r = bit ? BitOperand(c, text) : ByteOperand(c, text);
  c.State.Marks = marks;
  return r;
}

bool Is(const InstructionRow* row, std::string_view mnemonic) { return row && row->Mnemonic == mnemonic; }

PlaceView AtWord(const Compilation& c, PlaceView place, int word) {
  if (const uint32_t column = WordColumn(c.Stmt.SourceLine, word)) place.Column = column;
  return place;
}

}  // namespace

ProgramWarnings::Spot ProgramWarnings::Keep(const PlaceView& place) {
  // Statements come file by file: the last file is nearly always the one.
  if (Files.empty() || Files.back() != place.File) Files.emplace_back(place.File);
  return {static_cast<uint32_t>(Files.size() - 1), place.Line, place.Column};
}

SourcePlace ProgramWarnings::PlaceOf(const Spot& spot) const {
  return {Files[spot.File], spot.Line, spot.Column};
}

void ProgramWarnings::Warn(Warning id, const Spot& spot, std::string text,
                           std::vector<DiagnosticNote> notes) {
  Found.push_back({PlaceOf(spot), Severity::kWarning, std::move(text), std::move(notes), RowOf(id).Name});
}

void ProgramWarnings::FirstOrWarn(std::unordered_map<uint64_t, Written>& firsts, uint64_t key, Warning id,
                                  Compilation& c, const PlaceView& place, std::string text,
                                  const char* note) {
  const std::string operand(c.Stmt.Words.Operand(1));
  auto [first, added] = firsts.try_emplace(key);
  if (added) {
    first->second = {Keep(AtWord(c, place, 2)), operand};
    return;
  }
  Warn(id, Keep(AtWord(c, place, 2)), std::move(text),
       {{PlaceOf(first->second.Spot_), first->second.Operand + note}});
}

void ProgramWarnings::Observe(Compilation& c, const PlaceView& place) {
  const StatementWords& w = c.Stmt.Words;
  const StatementEffects& effects = c.Stmt.Effects;
  const InstructionRow* row = FindInstruction(w.Word1);
  for (const LabelDefinition& d : effects.Definitions()) {
    if (d.Of == LabelDefinition::kProgram) {
      if (const ProgramLabelEntry* label = c.ProgramLabels.Find(d.Name)) {
        ProgramLabels.emplace_back(label->Name, Keep(place));
        auto [first, added] = FirstProgramLabels.try_emplace(label->Name, ProgramLabels.size() - 1);
        if (!added) {
          Warn(Warning::kDuplicateLabel, ProgramLabels.back().second,
               "program label " + std::string(d.Name) + " is already defined: GOTO and GOSUB go to the first",
               {{PlaceOf(ProgramLabels[first->second].second), "first declared here"}});
        }
      }
      AfterEnd = false;
    } else if (const size_t entry = c.OperandLabels.EntryNumber(d.Name); entry != NameSlots::kAbsent) {
      OperandLabels.emplace_back(entry, Keep(place));
    }
  }
  for (const LabelUse& use : effects.LabelUses()) {
    const size_t entry = c.OperandLabels.EntryNumber(use.Name);
    if (entry == NameSlots::kAbsent) continue;
    if (entry >= UsedOperandLabels.size()) UsedOperandLabels.resize(c.OperandLabels.size());
    UsedOperandLabels[entry] = true;
  }
  if (AfterEnd && !c.Stmt.Code.empty()) {
    Warn(Warning::kUnreachable, Keep(place),
         "code after END or RET is never run: no program label stands before it",
         {{PlaceOf(End), "the program or subroutine ends here"}});
    AfterEnd = false;
  }
  if (Is(row, "JME")) AfterEnd = false;  // the open JMP jumps here
  if (Is(row, "END") || Is(row, "RET")) {
    AfterEnd = true;
    End = Keep(place);
  }
  const bool coil = Is(row, "OUT") || Is(row, "OUTNOT"), counter = Is(row, "TIM") || Is(row, "CNT");
  for (const OperandUse& use : effects.Operands()) {
    if (use.Use != OperandUse::kWrite || use.Width != 0) continue;
    const uint64_t key = uint64_t{use.Address} * 8 + static_cast<uint64_t>(use.Bit);
    if (coil) {
      FirstOrWarn(Coils, key, Warning::kDoubleCoil, c, place,
                  "double coil: " + std::string(w.Operand(1)) +
                      " is written by OUT/OUTNOT again, so the earlier rung's result is lost",
                  " is first written here");
    } else if (counter) {  // the counter's input bit
      FirstOrWarn(Counters, key, Warning::kCounterReuse, c, place,
                  "timer/counter " + std::string(w.Operand(1)) + " is driven by a second TIM/CNT statement",
                  " drives it first here");
    }
  }
  if (Is(row, "MOVASC")) {
    const std::string_view line = c.Stmt.SourceLine;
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
  const StatementWords& w = c.Stmt.Words;
  if (!row || Is(row, "MOVASC")) return;  // MOVASC's other words are its text
  for (int i = 1; i <= 4; ++i) {
    const std::string_view word = w.Operand(i);
    if (word.empty() || word[0] != '@') continue;
    const OperandInfo r = Operand(c, word, false);
    if (r.IsByte && r.Indirect && RowOf(r.Area).Constant) {
      Warn(Warning::kIndirectConstant, Keep(AtWord(c, place, i + 1)),
           "'@' in front of the constant " + std::string(word) +
               " has no effect: the constant itself is used");
    }
  }
}

std::vector<Diagnostic> ProgramWarnings::Finish(const Compilation& c) {
  std::vector<Diagnostic> all = std::move(Found);
  for (const auto& [entry, spot] : OperandLabels) {
    if (entry < UsedOperandLabels.size() && UsedOperandLabels[entry]) continue;
    all.push_back({PlaceOf(spot),
                   Severity::kWarning,
                   "operand label " + std::string(c.OperandLabels.Entry(entry).Name) + " is never used",
                   {},
                   RowOf(Warning::kUnusedLabel).Name});
  }
  std::unordered_set<std::string_view> referenced;
  for (const LabelReferenceEntry& ref : c.References.entries()) referenced.insert(ref.Name);
  for (const auto& [name, spot] : ProgramLabels) {
    if (!referenced.count(name))
      all.push_back({PlaceOf(spot),
                     Severity::kWarning,
                     "program label " + std::string(name) + " is never used by GOTO or GOSUB",
                     {},
                     RowOf(Warning::kUnusedLabel).Name});
  }
  return all;
}
