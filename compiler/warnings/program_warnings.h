#pragma once
// The warnings of a compile: mistakes that the specified rules let through
// silently. The compile loop shows each placed statement to Placed;
// Finish adds what only the whole program shows and hands the warnings back
// in source order, those that only the end shows last.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/diagnostics/warning_names.h"
#include "compiler/state/placed_statement.h"

class ProgramWarnings : public StatementObserver {
 public:
  void Placed(const PlacedStatement& s) override;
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
  };

  Spot Keep(const PlaceView& place);
  SourcePlace PlaceOf(const Spot& spot) const;
  void Warn(Warning id, const Spot& spot, std::string text, std::vector<DiagnosticNote> notes = {});
  void CheckIndirectConstants(const PlacedStatement& s);
  // The first statement to write `key`, or a warning with a note at it.
  void FirstOrWarn(std::unordered_map<uint64_t, Written>& firsts, uint64_t key, Warning id,
                   const PlacedStatement& s, std::string text, const char* note);

  std::vector<std::string> Files;
  std::vector<Diagnostic> Found;
  std::unordered_map<uint64_t, Written> Coils;     // bit (8 * byte + bit) -> first OUT/OUTNOT
  std::unordered_map<uint64_t, Written> Counters;  // counter input byte -> first TIM/CNT
  // Labels as declared, in source order, with their places; operand labels
  // by name to their index, and whether a statement has used them since.
  std::vector<std::pair<std::string, Spot>> OperandLabels;
  std::unordered_map<std::string, size_t> OperandLabelIndex;
  std::vector<bool> UsedOperandLabels;
  std::vector<std::pair<std::string, Spot>> ProgramLabels;
  // Each program label's first declaration, by its index in ProgramLabels.
  std::unordered_map<std::string, size_t> FirstProgramLabels;
  std::unordered_set<std::string> Referenced;  // by GOTO or GOSUB
  bool AfterEnd = false;                       // an END or RET was the last statement with code
  Spot End;
};
