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
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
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
  // Labels as declared, in source order, and the operand labels used.
  std::vector<std::pair<std::string, Spot>> operandLabels_, programLabels_;
  // Each program label's first declaration, by its index in programLabels_.
  std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> firstProgramLabels_;
  // Every declared operand label, true once used.
  std::unordered_map<std::string, bool, NameHash, std::equal_to<>> usedOperandLabels_;
  bool afterEnd_ = false;  // an END or RET was the last statement with code
  Spot end_;
};
