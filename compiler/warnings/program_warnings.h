#pragma once
// The warnings of a compile: mistakes that the specified rules let through
// silently. The compile loop shows each placed statement to Observe; Finish
// adds what only the whole program shows and hands the warnings back in
// source order, those that only the end shows last.
#include <map>
#include <string>
#include <vector>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/diagnostics/warning_names.h"

struct Compilation;

class ProgramWarnings {
 public:
  // The statement of `c.stmt`, compiled without error and placed, at `place`
  // (its first word's column); `defined_label` and `declared_label` tell
  // whether it defined a program label or declared an operand label.
  void Observe(Compilation& c, const SourcePlace& place, bool defined_label, bool declared_label);
  std::vector<Diagnostic> Finish(const Compilation& c);

 private:
  struct Written {
    SourcePlace place;
    std::string operand;
  };
  void Warn(Warning id, const SourcePlace& place, std::string text, std::vector<DiagnosticNote> notes = {});
  void CheckOperands(Compilation& c, const SourcePlace& place);

  std::vector<Diagnostic> found_;
  std::map<uint64_t, Written> coils_;         // bit (8 * byte + bit) -> first OUT/OUTNOT
  std::map<uint32_t, Written> counters_;      // counter number -> first TIM/CNT
  // Labels as declared, in source order, and the operand labels used.
  std::vector<std::pair<std::string, SourcePlace>> operandLabels_, programLabels_;
  std::map<std::string, bool> usedOperandLabels_;  // every declared one, true once used
  bool afterEnd_ = false;  // an END or RET was the last statement with code
  SourcePlace end_;
};
