#include "compiler/warnings/program_warnings.h"

#include <algorithm>
#include <utility>

#include "compiler/codegen/instruction_table.h"
#include "compiler/operands/operand_area.h"
#include "compiler/source/statement_scan.h"

namespace {

// 8 * byte + bit, a bit's key.
uint64_t BitOf(const OperandUse& use) {
  return uint64_t{use.Address} * 8 + static_cast<uint64_t>(std::max(use.Bit, 0));
}

// The place of the statement's second word. The scanned word, where it
// views the line itself, stands where a scan of the line would find it.
PlaceView AtWord2(const PlacedStatement& s) {
  PlaceView place = s.At;
  const std::string_view word = s.Words.Word2;
  const auto at = reinterpret_cast<uintptr_t>(word.data()), line = reinterpret_cast<uintptr_t>(s.Line.data());
  if (!word.empty() && at >= line && at + word.size() <= line + s.Line.size())
    place.Column = static_cast<uint32_t>(at - line) + 1;
  else if (const uint32_t column = WordColumn(s.Line, 2)) place.Column = column;
  return place;
}

}  // namespace

ProgramWarnings::ProgramWarnings(WarningSet on)
    : On(on),
      Flows(on.Has(Warning::kDoubleCoil) || on.Has(Warning::kCounterReuse)),
      KeepsLabels(on.Has(Warning::kUnusedLabel)),
      KeepsProgramLabels(KeepsLabels || on.Has(Warning::kDuplicateLabel)),
      ChecksConstants(on.Has(Warning::kIndirectConstant)) {}

SourcePlace ProgramWarnings::PlaceOf(const Spot& spot) const {
  return {Files[spot.File], spot.Line, spot.Column};
}

void ProgramWarnings::Warn(Warning id, const Spot& spot, std::string text,
                           std::vector<DiagnosticNote> notes) {
  Found.push_back({PlaceOf(spot), Severity::kWarning, std::move(text), std::move(notes), RowOf(id).Name});
}

void ProgramWarnings::RecordWriter(KeyTable& latest, uint64_t key, Warning id, const PlacedStatement& s,
                                   const char* text, const char* note, size_t step) {
  const std::string_view operand = s.Words.Operand(1);
  const auto index = static_cast<uint32_t>(Writers.size());
  const uint32_t earlier = std::exchange(latest.At(key, kNoWriter), index);
  const bool first = earlier == kNoWriter;
  Writers.push_back({Keep(AtWord2(s)), static_cast<uint32_t>(WriterOperands.size()),
                     static_cast<uint32_t>(operand.size()), static_cast<uint32_t>(step), earlier,
                     first ? index : Writers[earlier].First, first ? 0 : Writers[earlier].Nth + 1});
  WriterOperands += operand;
  if (first) return;
  const Written& by = Writers[Writers.back().First];
  Warn(id, Writers.back().Spot_,
       (id == Warning::kDoubleCoil ? "double coil: " : "timer/counter ") + std::string(operand) + text,
       {{PlaceOf(by.Spot_), std::string(OperandOf(by)) + note}});
  Pendings.push_back({Found.size() - 1, index, note});
}

// The flow, rung and write facts of a placed statement, from its row's
// traits and its operand uses. In line in Placed: every statement with code
// comes here.
[[gnu::always_inline]] inline size_t ProgramWarnings::AddFlowStep(const PlacedStatement& s, uint16_t traits) {
  using Kind = FlowStep::Kind;
  using Rung = FlowStep::Rung;
  const StatementEffects& effects = s.Effects;
  Kind kind = Kind::kPlain;
  if (traits & trait::kJumps) kind = Kind::kGoto;
  if (traits & trait::kCalls) kind = Kind::kGosub;
  if (traits & trait::kOpensBlock) kind = Kind::kJmp;
  if (traits & trait::kClosesBlock) kind = Kind::kJme;
  if (traits & trait::kEnds) kind = Kind::kEnd;
  bool writes_anything = !s.Row || s.Row->Routine;  // user code, a firmware routine
  bool writes_bits = false;
  const OperandUse* start = nullptr;  // the bit the rung starts with
  for (const OperandUse& use : effects.Operands()) {
    if (use.Use == OperandUse::kRead) {
      if (use.Width == 0 && (traits & trait::kStartsRung) && !start) start = &use;
      continue;
    }
    if (use.Indirect || (use.Use == OperandUse::kWrite && use.Width != 0)) writes_anything = true;
    if (use.Use == OperandUse::kWrite && use.Width == 0) writes_bits = true;
  }
  const Rung rung = start ? Rung::kStarted : (traits & trait::kKeepsRung) ? Rung::kKept : Rung::kChanged;
  auto started = [&](FlowStep& step) {
    step.TestedBit = BitOf(*start);
    step.Inverted = traits & trait::kInverts;
    // A view of a row's own name is that row.
    if (!LastArea || start->Area.data() != LastArea->Name.data() ||
        start->Area.size() != LastArea->Name.size())
      LastArea = FindAreaRow(start->Area);
    step.Steady =
        !start->Indirect && LastArea && LastArea->WritableBit;  // the firmware's bits change on their own
  };
  // A plain step that writes nothing only starts or forgets the rung: a
  // start is held until a step that may use the rung comes, and forgotten
  // when the rung changes first; a change after the last step added is
  // that step's.
  if (kind == Kind::kPlain && !writes_bits && !writes_anything) {
    if (rung == Rung::kStarted) {
      HoldsStart = true;
      started(HeldStart);
    } else if (rung == Rung::kChanged) {
      HoldsStart = false;
      if (RungMayBeSet) Flow.ForgetRung();
      RungMayBeSet = false;
    }
    return kNoStep;
  }
  FlowStep& step = Step_;
  step.Kind_ = kind;
  step.Label = effects.References().empty() ? std::string_view() : effects.References().front().Name;
  if (kind == Kind::kGoto || kind == Kind::kGosub)
    step.LabelNumber = FirstReference != NameTable::kAbsent ? FirstReference : NameOf(step.Label);
  step.Rung_ = rung;
  step.Inverted = false;
  step.Steady = true;
  if (start) started(step);
  if (HoldsStart && kind == Kind::kPlain && rung == Rung::kKept) {
    // The held start and a plain step that keeps the rung are one step:
    // the rung starts before the step writes.
    HoldsStart = false;
    step.Rung_ = Rung::kStarted;
    step.TestedBit = HeldStart.TestedBit;
    step.Inverted = HeldStart.Inverted;
    step.Steady = HeldStart.Steady;
  }
  step.WritesAnything = writes_anything;
  step.WrittenBits.clear();
  if (writes_bits) {
    for (const OperandUse& use : effects.Operands()) {
      if (use.Use != OperandUse::kWrite || use.Width != 0) continue;
      if (traits & trait::kCounterDriver) {
        // The counter's block: its control byte's bits, and the preset bytes written inline.
        for (uint64_t b = uint64_t{use.Address} * 8; b < (uint64_t{use.Address} + 5) * 8; ++b)
          step.WrittenBits.push_back(b);
      } else {
        step.WrittenBits.push_back(BitOf(use));
      }
    }
  }
  return AddStep(step);
}

size_t ProgramWarnings::AddStep(const FlowStep& step) {
  if (HoldsStart) {
    HoldsStart = false;
    Flow.Add(HeldStart);
    RungMayBeSet = true;
  }
  if (step.Rung_ != FlowStep::Rung::kKept) RungMayBeSet = step.Rung_ == FlowStep::Rung::kStarted;
  return Flow.Add(step);
}

void ProgramWarnings::Placed(const PlacedStatement& s) {
  const StatementEffects& effects = s.Effects;
  const uint16_t traits = s.Row ? s.Row->Traits : 0;
  // A reference of a statement whose code did not fit still names its label.
  FirstReference = NameTable::kAbsent;
  if (KeepsLabels) {
    for (const LabelReference& r : effects.References()) {
      const uint32_t name = NameOf(r.Name);
      if (FirstReference == NameTable::kAbsent) FirstReference = name;
      NameFacts[name].Referenced = true;
    }
  }
  const bool failed = s.Failed();
  const PlaceView& place = s.At;
  for (const LabelDefinition& d : effects.Definitions()) {
    if (d.Of == LabelDefinition::kProgram) {
      if (failed) continue;
      const uint32_t name = Flows || KeepsProgramLabels ? NameOf(d.Name) : NameTable::kAbsent;
      if (Flows) {
        FlowStep defined;
        defined.Kind_ = FlowStep::Kind::kLabel;
        defined.Label = d.Name;
        defined.LabelNumber = name;
        AddStep(defined);
      }
      AfterEnd = false;
      if (!KeepsProgramLabels) continue;
      ProgramLabels.emplace_back(name, Keep(place));
      uint32_t& first = NameFacts[name].FirstLabel;
      if (first == NameTable::kAbsent) {
        first = static_cast<uint32_t>(ProgramLabels.size() - 1);
      } else if (On.Has(Warning::kDuplicateLabel)) {
        Warn(Warning::kDuplicateLabel, ProgramLabels.back().second,
             "program label " + std::string(d.Name) + " is already defined: GOTO and GOSUB go to the first",
             {{PlaceOf(ProgramLabels[first].second), "first declared here"}});
      }
    } else if (KeepsLabels) {
      OperandLabels.push_back({static_cast<uint32_t>(OperandLabelNames.size()),
                               static_cast<uint32_t>(d.Name.size()), failed ? Spot{} : Keep(place), !failed});
      OperandLabelNames += d.Name;
    }
  }
  if (failed) return;
  if (KeepsLabels) {
    for (const LabelUse& use : effects.LabelUses()) {
      if (use.Entry < OperandLabels.size()) OperandLabels[use.Entry].Used = true;
    }
  }
  if (AfterEnd && s.Length() != 0) {
    Warn(Warning::kUnreachable, Keep(place),
         "code after END or RET is never run: no program label stands before it",
         {{PlaceOf(End), "the program or subroutine ends here"}});
    AfterEnd = false;
  }
  if (traits & trait::kClosesBlock) AfterEnd = false;  // the open JMP jumps here
  if ((traits & trait::kEnds) && On.Has(Warning::kUnreachable)) {
    AfterEnd = true;
    End = Keep(place);
  }
  // MOVASC's other words are its text.
  const bool checks_constants = ChecksConstants && s.Row && !(traits & trait::kTextOperand);
  constexpr uint16_t kFlow = trait::kClosesBlock | trait::kJumps | trait::kCalls | trait::kEnds;
  if (s.Length() == 0 && !(traits & kFlow)) {  // declarations and other lines without code
    if (checks_constants) CheckIndirectConstants(s);
    return;
  }
  if (Flows) {
    const size_t step = AddFlowStep(s, traits);
    if (traits & (trait::kCoil | trait::kCounterDriver)) {
      for (const OperandUse& use : effects.Operands()) {
        if (use.Use != OperandUse::kWrite || use.Width != 0) continue;
        const uint64_t key = uint64_t{use.Address} * 8 + static_cast<uint64_t>(use.Bit);
        if ((traits & trait::kCoil) && On.Has(Warning::kDoubleCoil)) {
          RecordWriter(Coils, key, Warning::kDoubleCoil, s,
                       " is written by OUT/OUTNOT again, so the earlier rung's result is lost",
                       " is first written here", step);
        } else if ((traits & trait::kCounterDriver) &&
                   On.Has(Warning::kCounterReuse)) {  // the counter's input bit
          RecordWriter(Counters, key, Warning::kCounterReuse, s, " is driven by a second TIM/CNT statement",
                       " drives it first here", step);
        }
      }
    }
  }
  if ((traits & trait::kTextOperand) && On.Has(Warning::kMovascComment)) {
    const size_t bar = s.Line.find('|'), quote = s.Line.find('\'');
    if (quote != std::string_view::npos && bar > quote) {
      PlaceView at = place;
      at.Column = static_cast<uint32_t>(bar + 1);
      Warn(Warning::kMovascComment, Keep(at), "MOVASC takes its text from bars inside its comment");
    }
  }
  if (checks_constants) CheckIndirectConstants(s);
}

// "@" before a constant, which the specified rules ignore: the constant
// itself is read.
void ProgramWarnings::WarnIndirectConstant(const PlacedStatement& s, const OperandUse& use) {
  Warn(Warning::kIndirectConstant, Keep({s.At.File, s.At.Line, use.Columns.First}),
       "'@' in front of the constant " + std::string(use.Text) +
           " has no effect: the constant itself is used");
}

// A later writer is reported with the first earlier writer that a scan can
// run with it; when each earlier one excludes it (they stand on opposite
// sides of one guard), it is no double coil.
void ProgramWarnings::SettlePending() {
  if (Pendings.empty()) return;
  constexpr size_t kMaxCompared = 64;  // earlier writers compared, beyond them it warns as it is
  // Every writer of a bit written more than once.
  std::vector<size_t> watched;
  for (const Written& w : Writers) {
    if (w.Nth == 0) continue;
    watched.push_back(w.Step);
    if (w.Nth == 1) watched.push_back(Writers[w.Earlier].Step);
  }
  Flow.Run(watched);
  std::vector<bool> dropped(Found.size());
  std::vector<uint32_t> earlier;  // the pending writer's earlier ones, first first
  for (const Pending& p : Pendings) {
    const Written& last = Writers[p.Writer];
    if (last.Nth > kMaxCompared) continue;
    earlier.clear();
    for (uint32_t w = last.Earlier; w != kNoWriter; w = Writers[w].Earlier) earlier.push_back(w);
    std::reverse(earlier.begin(), earlier.end());
    size_t with = 0;
    while (with < earlier.size() && Flow.Exclusive(Writers[earlier[with]].Step, last.Step)) ++with;
    if (with == earlier.size()) {
      dropped[p.At] = true;
    } else if (with != 0) {
      const Written& by = Writers[earlier[with]];
      Found[p.At].Notes = {{PlaceOf(by.Spot_), std::string(OperandOf(by)) + p.Note}};
    }
  }
  size_t kept = 0;
  for (size_t i = 0; i < Found.size(); ++i) {
    if (dropped[i]) continue;
    if (kept != i) Found[kept] = std::move(Found[i]);
    ++kept;
  }
  Found.resize(kept);
}

void ProgramWarnings::Finish(DiagnosticSink& report) {
  SettlePending();
  for (const Diagnostic& d : Found) report.Report(ViewOf(d));
  if (!KeepsLabels) return;
  // Unused labels go in runs of one file, alike but for place and name.
  constexpr size_t kRun = 256;
  Alike run[kRun];
  size_t count = 0;
  uint32_t file = 0;
  DiagnosticView model{{}, Severity::kWarning, {}, RowOf(Warning::kUnusedLabel).Name, {}};
  auto flush = [&] {
    if (count == 0) return;
    model.Place.File = Files[file];
    report.ReportAlike(model, {run, count});
    count = 0;
  };
  auto unused = [&](const Spot& spot, std::string_view name) {
    if (count == kRun || (count != 0 && spot.File != file)) flush();
    file = spot.File;
    run[count++] = {spot.Line, spot.Column, name};
  };
  model.Text = {"operand label ", {}, " is never used"};
  const std::string_view names = OperandLabelNames;
  for (const OperandLabel& label : OperandLabels) {
    if (label.Used || !label.Declared) continue;
    unused(label.Spot_, names.substr(label.NameAt, label.NameLength));
  }
  flush();
  model.Text = {"program label ", {}, " is never used by GOTO or GOSUB"};
  for (const auto& [name, spot] : ProgramLabels) {
    if (!NameFacts[name].Referenced) unused(spot, Names.Name(name));
  }
  flush();
}

std::vector<Diagnostic> ProgramWarnings::Finish() {
  struct : DiagnosticSink {
    std::vector<Diagnostic> All;
    void Report(const DiagnosticView& d) override { All.push_back(OwnedOf(d)); }
  } records;
  Finish(records);
  return std::move(records.All);
}
