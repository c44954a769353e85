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
  // A place kept for later: its file is an index into files_, so that a
  // statement costs no copy of the file's name.
  struct Spot {
    uint32_t file = 0, line = 0, column = 0;
  };
  struct Written {
    Spot spot;
    std::string operand;
  };

  Spot Keep(const PlaceView& place);
  SourcePlace PlaceOf(const Spot& spot) const;
  void Warn(Warning id, const Spot& spot, std::string text, std::vector<DiagnosticNote> notes = {});
  void CheckIndirectConstants(Compilation& c, const InstructionRow* row, const PlaceView& place);
  // The first statement to write `key`, or a warning with a note at it.
  void FirstOrWarn(std::unordered_map<uint64_t, Written>& firsts, uint64_t key, Warning id, Compilation& c,
                   const PlaceView& place, std::string text, const char* note);

  std::vector<std::string> files_;
  std::vector<Diagnostic> found_;
  std::unordered_map<uint64_t, Written> coils_;     // bit (8 * byte + bit) -> first OUT/OUTNOT
  std::unordered_map<uint64_t, Written> counters_;  // counter input byte -> first TIM/CNT
  // Labels as declared, in source order, through the compile's tables,
  // whose texts stay put until its end: an operand label by its entry, a
  // program label by the table's copy of its name. A label costs no copy.
  std::vector<std::pair<size_t, Spot>> operandLabels_;
  std::vector<std::pair<std::string_view, Spot>> programLabels_;
  // Each program label's first declaration, by its index in programLabels_.
  std::unordered_map<std::string_view, size_t> firstProgramLabels_;
  std::vector<bool> usedOperandLabels_;  // by operand label entry: used since
  bool afterEnd_ = false;  // an END or RET was the last statement with code
  Spot end_;
};
