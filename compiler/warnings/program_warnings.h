#pragma once
// The warnings of a compile: mistakes that the specified rules let through
// silently. The compile loop shows each placed statement to Placed;
// Finish adds what only the whole program shows and hands the warnings over
// in source order, those that only the end shows last.
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/diagnostics/warning_names.h"
#include "compiler/state/placed_statement.h"
#include "compiler/warnings/guard_flow.h"

class ProgramWarnings : public StatementObserver {
 public:
  // Only the warnings of `on` are looked for: the work of one switched off
  // is not done.
  explicit ProgramWarnings(WarningSet on = WarningSet::All());
  void Placed(const PlacedStatement& s) override;
  // Each warning as a view valid for the call: a program may leave
  // thousands of labels unused, and their lines need no record each.
  void Finish(const std::function<void(const DiagnosticView&)>& report);
  // The same as records.
  std::vector<Diagnostic> Finish();

 private:
  // A place kept for later: its file is an index into Files, so that a
  // statement costs no copy of the file's name.
  struct Spot {
    uint32_t File = 0, Line = 0, Column = 0;
  };
  struct Written {
    Spot Spot_;
    std::string Operand;
    size_t Step = 0;  // in Flow
  };
  // A double coil or counter reuse found as the statement was placed, which
  // only the whole program's guards can clear: Found[At] is its warning,
  // with the note at the first writer.
  struct Pending {
    size_t At = 0;
    const std::vector<Written>* Writers = nullptr;  // the bit's writers, this one last
    size_t Writer = 0;
    const char* Note = "";
  };

  Spot Keep(const PlaceView& place);
  SourcePlace PlaceOf(const Spot& spot) const;
  // `name` as Names keeps it.
  std::string_view KeptName(std::string_view name);
  void Warn(Warning id, const Spot& spot, std::string text, std::vector<DiagnosticNote> notes = {});
  void CheckIndirectConstants(const PlacedStatement& s);
  // Records the statement as a writer of `key`; from the second writer on,
  // a pending warning (its operand and then `text`) with a note at the first.
  void RecordWriter(std::unordered_map<uint64_t, std::vector<Written>>& writers, uint64_t key, Warning id,
                    const PlacedStatement& s, const char* text, const char* note, size_t step);
  // The statement as the guard analysis sees it; returns its step.
  size_t AddFlowStep(const PlacedStatement& s);
  // Drops the pending warnings whose statement no scan runs with an earlier writer's.
  void SettlePending();

  WarningSet On;
  bool Flows = false;               // the guard analysis: double coil, counter reuse
  bool KeepsLabels = false;         // unused labels
  bool KeepsProgramLabels = false;  // unused and duplicate labels
  std::vector<std::string> Files;
  std::vector<Diagnostic> Found;
  std::unordered_map<uint64_t, std::vector<Written>> Coils;     // bit (8 * byte + bit) -> OUT/OUTNOT
  std::unordered_map<uint64_t, std::vector<Written>> Counters;  // counter input bit -> TIM/CNT
  std::vector<Pending> Pendings;
  GuardFlow Flow;
  FlowStep Step_;  // reused from statement to statement
  // Operand labels in the order declared, which is the order of their
  // entries in the compile's table (a label use names its entry): the
  // names one after another in OperandLabelNames, each with its place
  // (none for a label declared by a statement that failed) and whether a
  // statement has used it since.
  struct OperandLabel {
    uint32_t NameAt = 0, NameLength = 0;
    Spot Spot_;
    bool Declared = false;
  };
  std::string OperandLabelNames;
  std::vector<OperandLabel> OperandLabels;
  std::vector<bool> UsedOperandLabels;
  // Program labels and the names GOTO and GOSUB refer to, kept in Names: a
  // deque, whose elements (and the short strings inside them) never move.
  std::deque<std::string> Names;
  std::vector<std::pair<std::string_view, Spot>> ProgramLabels;
  // Each program label's first declaration, by its index in ProgramLabels.
  std::unordered_map<std::string_view, size_t> FirstProgramLabels;
  std::unordered_set<std::string_view> Referenced;
  bool AfterEnd = false;  // an END or RET was the last statement with code
  Spot End;
};
