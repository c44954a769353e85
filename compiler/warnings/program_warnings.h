#pragma once
// The warnings of a compile: mistakes that the specified rules let through
// silently. The compile loop shows each placed statement, with its effect
// record, to Observe; Finish adds what only the whole program shows and
// hands the warnings back in source order, those that only the end shows last.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/diagnostics/warning_names.h"

struct Compilation;
struct InstructionRow;

class ProgramWarnings {
 public:
  // The statement of `c.stmt`, compiled without error and placed, at `place`
  // (its first word's column).
  void Observe(Compilation& c, const PlaceView& place);
  std::vector<Diagnostic> Finish(const Compilation& c);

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
  void CheckIndirectConstants(Compilation& c, const InstructionRow* row, const PlaceView& place);
  // The first statement to write `key`, or a warning with a note at it.
  void FirstOrWarn(std::unordered_map<uint64_t, Written>& firsts, uint64_t key, Warning id, Compilation& c,
                   const PlaceView& place, std::string text, const char* note);

  std::vector<std::string> Files;
  std::vector<Diagnostic> Found;
  std::unordered_map<uint64_t, Written> Coils;     // bit (8 * byte + bit) -> first OUT/OUTNOT
  std::unordered_map<uint64_t, Written> Counters;  // counter input byte -> first TIM/CNT
  // Labels as declared, in source order, through the compile's tables,
  // whose texts stay put until its end: an operand label by its entry, a
  // program label by the table's copy of its name. A label costs no copy.
  std::vector<std::pair<size_t, Spot>> OperandLabels;
  std::vector<std::pair<std::string_view, Spot>> ProgramLabels;
  // Each program label's first declaration, by its index in ProgramLabels.
  std::unordered_map<std::string_view, size_t> FirstProgramLabels;
  std::vector<bool> UsedOperandLabels;  // by operand label entry: used since
  bool AfterEnd = false;                // an END or RET was the last statement with code
  Spot End;
};
