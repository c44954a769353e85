#pragma once
// The warnings of a compile: mistakes that the specified rules let through
// silently. The compile loop shows each placed statement to Placed;
// Finish adds what only the whole program shows and hands the warnings over
// in source order, those that only the end shows last.
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/diagnostics/warning_names.h"
#include "compiler/state/placed_statement.h"
#include "compiler/warnings/guard_flow.h"
#include "compiler/warnings/key_table.h"
#include "compiler/warnings/name_table.h"

struct AreaRow;

class ProgramWarnings : public StatementObserver {
 public:
  // Only the warnings of `on` are looked for: the work of one switched off
  // is not done.
  explicit ProgramWarnings(WarningSet on = WarningSet::All());
  void Placed(const PlacedStatement& s) override;
  // Each warning as a view valid for the call: a program may leave
  // thousands of labels unused, and their lines need no record each.
  void Finish(DiagnosticSink& report);
  // The same as records.
  std::vector<Diagnostic> Finish();

 private:
  // A place kept for later: its file is an index into Files, so that a
  // statement costs no copy of the file's name.
  struct Spot {
    uint32_t File = 0, Line = 0, Column = 0;
  };
  // A statement that writes a bit through OUT/OUTNOT or TIM/CNT; each
  // names the bit's writer before it.
  static constexpr uint32_t kNoWriter = UINT32_MAX;
  struct Written {
    Spot Spot_;
    uint32_t OperandAt = 0, OperandLength = 0;  // in WriterOperands
    uint32_t Step = 0;                          // in Flow
    uint32_t Earlier = kNoWriter, First = 0;    // the bit's writer before it, its first
    uint32_t Nth = 0;                           // the bit's writers before it
  };
  // A double coil or counter reuse found as the statement was placed, which
  // only the whole program's guards can clear: Found[At] is its warning,
  // with the note at the first writer.
  struct Pending {
    size_t At = 0;
    uint32_t Writer = 0;  // in Writers
    const char* Note = "";
  };

  Spot Keep(const PlaceView& place) {
    // Statements come file by file: the last file is nearly always the one.
    if (LastFileAt == kNoFile || !SameFile(place.File, LastFile)) KeepFile(place.File);
    return {LastFileAt, place.Line, place.Column};
  }
  // a == b, without a call for a name of 8 to 16 bytes: the usual file name.
  static bool SameFile(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    if (n < 8 || n > 16) return a == b;
    uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, a.data(), 8);
    std::memcpy(&a1, a.data() + n - 8, 8);
    std::memcpy(&b0, b.data(), 8);
    std::memcpy(&b1, b.data() + n - 8, 8);
    return a0 == b0 && a1 == b1;
  }
  void KeepFile(std::string_view file) {
    LastFile = Files.emplace_back(file);
    LastFileAt = static_cast<uint32_t>(Files.size() - 1);
  }
  SourcePlace PlaceOf(const Spot& spot) const;
  // The number of `name` in Names, with room for its facts.
  uint32_t NameOf(std::string_view name) {
    const uint32_t id = Names.Id(name);
    if (id >= NameFacts.size()) NameFacts.resize(id + 1);
    return id;
  }
  void Warn(Warning id, const Spot& spot, std::string text, std::vector<DiagnosticNote> notes = {});
  // For a statement whose words are operands.
  void CheckIndirectConstants(const PlacedStatement& s) {
    for (const OperandUse& use : s.Effects.Operands())
      if (use.Constant && use.Indirect) WarnIndirectConstant(s, use);
  }
  void WarnIndirectConstant(const PlacedStatement& s, const OperandUse& use);
  // Records the statement as a writer of `key`; from the second writer on,
  // a pending warning (its operand and then `text`) with a note at the first.
  void RecordWriter(KeyTable& latest, uint64_t key, Warning id, const PlacedStatement& s, const char* text,
                    const char* note, size_t step);
  std::string_view OperandOf(const Written& w) const {
    return std::string_view(WriterOperands).substr(w.OperandAt, w.OperandLength);
  }
  // The statement as the guard analysis sees it; returns its step, or
  // kNoStep for one that would change nothing there.
  static constexpr size_t kNoStep = SIZE_MAX;
  size_t AddFlowStep(const PlacedStatement& s, uint16_t traits);
  size_t AddStep(const FlowStep& step);
  // Drops the pending warnings whose statement no scan runs with an earlier writer's.
  void SettlePending();

  WarningSet On;
  bool Flows = false;               // the guard analysis: double coil, counter reuse
  bool KeepsLabels = false;         // unused labels
  bool KeepsProgramLabels = false;  // unused and duplicate labels
  bool ChecksConstants = false;     // '@' before a constant
  std::deque<std::string> Files;    // whose strings never move
  std::string_view LastFile;        // Files.back(); none before the first
  static constexpr uint32_t kNoFile = UINT32_MAX;
  uint32_t LastFileAt = kNoFile;  // its index
  std::vector<Diagnostic> Found;
  std::vector<Written> Writers;
  std::string WriterOperands;
  KeyTable Coils;     // bit (8 * byte + bit) -> its last OUT/OUTNOT, in Writers
  KeyTable Counters;  // counter input bit -> its last TIM/CNT
  std::vector<Pending> Pendings;
  GuardFlow Flow;
  FlowStep Step_;             // reused from statement to statement
  bool RungMayBeSet = false;  // the guard analysis may know the rung after the last step
  // A plain rung start not yet added: only a later step can make it count.
  bool HoldsStart = false;
  FlowStep HeldStart{.Rung_ = FlowStep::Rung::kStarted};
  const AreaRow* LastArea = nullptr;  // of the last rung start: bits come area after area
  // Operand labels in the order declared, which is the order of their
  // entries in the compile's table (a label use names its entry): the
  // names one after another in OperandLabelNames, each with its place
  // (none for a label declared by a statement that failed) and whether a
  // statement has used it since.
  struct OperandLabel {
    uint32_t NameAt = 0, NameLength = 0;
    Spot Spot_;
    bool Declared = false, Used = false;
  };
  std::string OperandLabelNames;
  std::vector<OperandLabel> OperandLabels;
  // Program labels and the names GOTO and GOSUB refer to, by their number
  // in Names: each program label's first declaration (its index in
  // ProgramLabels) and whether a reference names it.
  NameTable Names;
  struct NameFact {
    uint32_t FirstLabel = NameTable::kAbsent;
    bool Referenced = false;
  };
  std::vector<NameFact> NameFacts;
  std::vector<std::pair<uint32_t, Spot>> ProgramLabels;
  uint32_t FirstReference = NameTable::kAbsent;  // the number of the placed statement's first reference  //
                                                 // the name's number, its place
  bool AfterEnd = false;                         // an END or RET was the last statement with code
  Spot End;
};
