#include "compiler/warnings/program_warnings.h"

#include <algorithm>
#include <unordered_set>

#include "compiler/codegen/instruction_table.h"
#include "compiler/operands/operand_area.h"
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

void ProgramWarnings::RecordWriter(std::unordered_map<uint64_t, std::vector<Written>>& writers, uint64_t key,
                                   Warning id, Compilation& c, const PlaceView& place, std::string text,
                                   const char* note, size_t step) {
  std::vector<Written>& all = writers[key];
  all.push_back({Keep(AtWord(c, place, 2)), std::string(c.Stmt.Words.Operand(1)), step});
  if (all.size() == 1) return;
  Warn(id, all.back().Spot_, std::move(text), {{PlaceOf(all.front().Spot_), all.front().Operand + note}});
  Pendings.push_back({Found.size() - 1, &all, all.size() - 1, note});
}

// The flow, rung and write facts of a placed statement, from its row's
// traits and its operand uses.
size_t ProgramWarnings::AddFlowStep(const Compilation& c, const InstructionRow* row) {
  using Kind = FlowStep::Kind;
  const StatementEffects& effects = c.Stmt.Effects;
  FlowStep& step = Step_;
  step.WrittenBits.clear();
  step.Kind_ = Kind::kPlain;
  step.Label = {};
  step.Rung_ = FlowStep::Rung::kChanged;
  step.Steady = true;
  step.Inverted = false;
  step.WritesAnything = !row || row->Routine;  // user code, a firmware routine
  if (row && row->Has(trait::kJumps)) step.Kind_ = Kind::kGoto;
  if (row && row->Has(trait::kCalls)) step.Kind_ = Kind::kGosub;
  if (row && row->Has(trait::kOpensBlock)) step.Kind_ = Kind::kJmp;
  if (row && row->Has(trait::kClosesBlock)) step.Kind_ = Kind::kJme;
  if (row && row->Has(trait::kEnds)) step.Kind_ = Kind::kEnd;
  if (!effects.References().empty()) step.Label = effects.References().front().Name;
  if (row && row->Has(trait::kKeepsRung)) step.Rung_ = FlowStep::Rung::kKept;
  for (const OperandUse& use : effects.Operands()) {
    const uint64_t bit = uint64_t{use.Address} * 8 + static_cast<uint64_t>(std::max(use.Bit, 0));
    if (use.Use == OperandUse::kRead && use.Width == 0 && row && row->Has(trait::kStartsRung) &&
        step.Rung_ != FlowStep::Rung::kStarted) {
      step.Rung_ = FlowStep::Rung::kStarted;
      step.TestedBit = bit;
      step.Inverted = row->Has(trait::kInverts);
      const AreaRow* area = FindAreaRow(use.Area);
      step.Steady = !use.Indirect && area && area->WritableBit;  // the firmware's bits change on their own
    }
    if (use.Use == OperandUse::kRead) continue;
    if (use.Indirect || (use.Use == OperandUse::kWrite && use.Width != 0)) step.WritesAnything = true;
    if (use.Use != OperandUse::kWrite || use.Width != 0) continue;
    if (row && row->Has(trait::kCounterDriver)) {
      // The counter's block: its control byte's bits, and the preset bytes written inline.
      for (uint64_t b = uint64_t{use.Address} * 8; b < (uint64_t{use.Address} + 5) * 8; ++b)
        step.WrittenBits.push_back(b);
    } else {
      step.WrittenBits.push_back(bit);
    }
  }
  return Flow.Add(step);
}

void ProgramWarnings::Observe(Compilation& c, const PlaceView& place) {
  const StatementWords& w = c.Stmt.Words;
  const StatementEffects& effects = c.Stmt.Effects;
  const InstructionRow* row = FindInstruction(w.Word1);
  for (const LabelDefinition& d : effects.Definitions()) {
    if (d.Of == LabelDefinition::kProgram) {
      FlowStep defined;
      defined.Kind_ = FlowStep::Kind::kLabel;
      defined.Label = d.Name;
      Flow.Add(defined);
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
  if (row && row->Has(trait::kClosesBlock)) AfterEnd = false;  // the open JMP jumps here
  if (row && row->Has(trait::kEnds)) {
    AfterEnd = true;
    End = Keep(place);
  }
  const bool flow = row && (row->Has(trait::kClosesBlock) || row->Has(trait::kJumps) ||
                            row->Has(trait::kCalls) || row->Has(trait::kEnds));
  if (c.Stmt.Code.empty() && !flow) {  // declarations and other lines without code
    CheckIndirectConstants(c, row, place);
    return;
  }
  const size_t step = AddFlowStep(c, row);
  const bool coil = row && row->Has(trait::kCoil), counter = row && row->Has(trait::kCounterDriver);
  for (const OperandUse& use : effects.Operands()) {
    if (use.Use != OperandUse::kWrite || use.Width != 0) continue;
    const uint64_t key = uint64_t{use.Address} * 8 + static_cast<uint64_t>(use.Bit);
    if (coil) {
      RecordWriter(Coils, key, Warning::kDoubleCoil, c, place,
                   "double coil: " + std::string(w.Operand(1)) +
                       " is written by OUT/OUTNOT again, so the earlier rung's result is lost",
                   " is first written here", step);
    } else if (counter) {  // the counter's input bit
      RecordWriter(Counters, key, Warning::kCounterReuse, c, place,
                   "timer/counter " + std::string(w.Operand(1)) + " is driven by a second TIM/CNT statement",
                   " drives it first here", step);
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

// A later writer is reported with the first earlier writer that a scan can
// run with it; when each earlier one excludes it (they stand on opposite
// sides of one guard), it is no double coil.
void ProgramWarnings::SettlePending() {
  if (Pendings.empty()) return;
  constexpr size_t kMaxCompared = 64;  // earlier writers compared, beyond them it warns as it is
  std::vector<size_t> watched;
  for (const auto* writers : {&Coils, &Counters})
    for (const auto& [key, all] : *writers)
      if (all.size() > 1)
        for (const Written& w : all) watched.push_back(w.Step);
  Flow.Run(watched);
  std::vector<bool> dropped(Found.size());
  for (const Pending& p : Pendings) {
    const std::vector<Written>& all = *p.Writers;
    if (p.Writer > kMaxCompared) continue;
    size_t with = 0;
    while (with < p.Writer && Flow.Exclusive(all[with].Step, all[p.Writer].Step)) ++with;
    if (with == p.Writer) dropped[p.At] = true;
    else if (with != 0) Found[p.At].Notes = {{PlaceOf(all[with].Spot_), all[with].Operand + p.Note}};
  }
  size_t kept = 0;
  for (size_t i = 0; i < Found.size(); ++i) {
    if (dropped[i]) continue;
    if (kept != i) Found[kept] = std::move(Found[i]);
    ++kept;
  }
  Found.resize(kept);
}

std::vector<Diagnostic> ProgramWarnings::Finish(const Compilation& c) {
  SettlePending();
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
