#include "compiler/warnings/program_warnings.h"

#include "compiler/codegen/instruction_table.h"
#include "compiler/source/statement_scan.h"

namespace {

// The row's `traits`; false for a statement without a row.
bool Has(const PlacedStatement& s, uint16_t traits) { return s.Row && s.Row->Has(traits); }

PlaceView AtWord(const PlacedStatement& s, int word) {
  PlaceView place = s.At;
  if (const uint32_t column = WordColumn(s.Line, word)) place.Column = column;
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
                                  const PlacedStatement& s, std::string text, const char* note) {
  const std::string operand(s.Words.Operand(1));
  auto [first, added] = firsts.try_emplace(key);
  if (added) {
    first->second = {Keep(AtWord(s, 2)), operand};
    return;
  }
  Warn(id, Keep(AtWord(s, 2)), std::move(text),
       {{PlaceOf(first->second.Spot_), first->second.Operand + note}});
}

void ProgramWarnings::Placed(const PlacedStatement& s) {
  const StatementEffects& effects = s.Effects;
  // A reference of a statement whose code did not fit still names its label.
  for (const LabelReference& r : effects.References()) {
    if (!Referenced.count(r.Name)) Referenced.insert(Names.emplace_back(r.Name));
  }
  const bool failed = s.Failed();
  const PlaceView& place = s.At;
  for (const LabelDefinition& d : effects.Definitions()) {
    if (d.Of == LabelDefinition::kProgram) {
      if (failed) continue;
      ProgramLabels.emplace_back(Names.emplace_back(d.Name), Keep(place));
      auto [first, added] =
          FirstProgramLabels.try_emplace(ProgramLabels.back().first, ProgramLabels.size() - 1);
      if (!added) {
        Warn(Warning::kDuplicateLabel, ProgramLabels.back().second,
             "program label " + std::string(d.Name) + " is already defined: GOTO and GOSUB go to the first",
             {{PlaceOf(ProgramLabels[first->second].second), "first declared here"}});
      }
      AfterEnd = false;
    } else {
      OperandLabels.push_back({static_cast<uint32_t>(OperandLabelNames.size()),
                               static_cast<uint32_t>(d.Name.size()), failed ? Spot{} : Keep(place), !failed});
      OperandLabelNames += d.Name;
      UsedOperandLabels.push_back(false);
    }
  }
  if (failed) return;
  for (const LabelUse& use : effects.LabelUses()) {
    if (use.Entry < UsedOperandLabels.size()) UsedOperandLabels[use.Entry] = true;
  }
  if (AfterEnd && s.Length() != 0) {
    Warn(Warning::kUnreachable, Keep(place),
         "code after END or RET is never run: no program label stands before it",
         {{PlaceOf(End), "the program or subroutine ends here"}});
    AfterEnd = false;
  }
  if (Has(s, trait::kClosesBlock)) AfterEnd = false;  // the open JMP jumps here
  if (Has(s, trait::kEnds)) {
    AfterEnd = true;
    End = Keep(place);
  }
  for (const OperandUse& use : effects.Operands()) {
    if (use.Use != OperandUse::kWrite || use.Width != 0) continue;
    const uint64_t key = uint64_t{use.Address} * 8 + static_cast<uint64_t>(use.Bit);
    if (Has(s, trait::kCoil)) {
      FirstOrWarn(Coils, key, Warning::kDoubleCoil, s,
                  "double coil: " + std::string(s.Words.Operand(1)) +
                      " is written by OUT/OUTNOT again, so the earlier rung's result is lost",
                  " is first written here");
    } else if (Has(s, trait::kCounterDriver)) {  // the counter's input bit
      FirstOrWarn(
          Counters, key, Warning::kCounterReuse, s,
          "timer/counter " + std::string(s.Words.Operand(1)) + " is driven by a second TIM/CNT statement",
          " drives it first here");
    }
  }
  if (Has(s, trait::kTextOperand)) {
    const size_t bar = s.Line.find('|'), quote = s.Line.find('\'');
    if (quote != std::string_view::npos && bar > quote) {
      PlaceView at = place;
      at.Column = static_cast<uint32_t>(bar + 1);
      Warn(Warning::kMovascComment, Keep(at), "MOVASC takes its text from bars inside its comment");
    }
  }
  CheckIndirectConstants(s);
}

// "@" before a constant, which the specified rules ignore: the constant
// itself is read.
void ProgramWarnings::CheckIndirectConstants(const PlacedStatement& s) {
  if (!s.Row || s.Row->Has(trait::kTextOperand)) return;  // MOVASC's other words are its text
  for (const OperandUse& use : s.Effects.Operands()) {
    if (!use.Constant || !use.Indirect) continue;
    Warn(Warning::kIndirectConstant, Keep({s.At.File, s.At.Line, use.Columns.First}),
         "'@' in front of the constant " + std::string(use.Text) +
             " has no effect: the constant itself is used");
  }
}

std::vector<Diagnostic> ProgramWarnings::Finish() {
  std::vector<Diagnostic> all = std::move(Found);
  for (size_t i = 0; i < OperandLabels.size(); ++i) {
    const OperandLabel& label = OperandLabels[i];
    if (UsedOperandLabels[i] || !label.Declared) continue;
    all.push_back(
        {PlaceOf(label.Spot_),
         Severity::kWarning,
         "operand label " + OperandLabelNames.substr(label.NameAt, label.NameLength) + " is never used",
         {},
         RowOf(Warning::kUnusedLabel).Name});
  }
  for (const auto& [name, spot] : ProgramLabels) {
    if (!Referenced.count(name))
      all.push_back({PlaceOf(spot),
                     Severity::kWarning,
                     "program label " + std::string(name) + " is never used by GOTO or GOSUB",
                     {},
                     RowOf(Warning::kUnusedLabel).Name});
  }
  return all;
}
