#pragma once
// Which statements of a program one scan can never both run. Only the guards
// of GOTO, JMP and GOSUB decide whether a statement runs; its own rung does
// not (an OUT writes on every pass). A guard that is one bit as LD or LDNOT
// read it goes with the paths it opens: the jump's with the bit's value, the
// other with its complement. Two statements exclude each other when every
// path to the one and every path to the other hold two guards that test one
// bit with opposite senses, with nothing between the two tests that can
// write the bit.
//
// What can write a bit: OUT, OUTNOT, SET, RES, CPL, TIM and CNT write the
// bits they name; a subroutine call writes what its subroutine can; anything
// else that writes (a firmware routine, a byte or pointer write, user code, a
// subroutine that jumps out of itself) counts as a write of every bit, and so
// does the firmware for the bits only it writes. Code that may run more than
// once in a scan (a GOTO loop, a subroutine with more than one caller) opens
// no paths of its own, since one test there stands for several.
//
// The statements come in source order, as values; the analysis runs once
// after the last, in one pass over them.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/warnings/name_table.h"

// One placed statement as the analysis sees it.
struct FlowStep {
  enum class Kind : uint8_t { kPlain, kLabel, kGoto, kGosub, kJmp, kJme, kEnd };
  enum class Rung : uint8_t {
    kChanged,  // the rung result is no longer known
    kKept,     // the rung result stays what it was
    kStarted,  // the rung result is TestedBit (its complement when Inverted)
  };
  Kind Kind_ = Kind::kPlain;
  std::string_view Label;  // kLabel: the label defined; kGoto, kGosub: the target
  // Label's number, where the caller numbers the names itself (then it
  // numbers every step's, from 0); UINT32_MAX: the analysis numbers them.
  uint32_t LabelNumber = UINT32_MAX;
  Rung Rung_ = Rung::kChanged;
  uint64_t TestedBit = 0;  // 8 * data address + bit
  bool Inverted = false;
  bool Steady = true;  // TestedBit changes only when the program writes it
  std::vector<uint64_t> WrittenBits;
  bool WritesAnything = false;
};

class GuardFlow {
 public:
  // The next statement; returns its number (from 0).
  size_t Add(const FlowStep& step);
  // The rung result is no longer known after the last statement added: what
  // a statement that only changes it would add.
  void ForgetRung() {
    if (!Steps.empty()) Steps.back().Rung_ = FlowStep::Rung::kChanged;
  }
  // Follows the guards through the whole program, keeping the paths that
  // reach each of `watched` (statement numbers).
  void Run(const std::vector<size_t>& watched);
  // After Run: whether no scan runs both watched statements.
  bool Exclusive(size_t a, size_t b) const;

  // A guard that one path has passed: the bit, as it was when tested.
  struct Guard {
    uint64_t Bit = 0;
    uint32_t Version = 0;  // two tests of one version see the same value of the bit
    uint32_t Unit = 0;     // the stretch of code between two ENDs that tested it
    bool Inverted = false;
  };
  using Path = std::vector<Guard>;  // sorted; empty: no guard known
  using Paths = std::vector<Path>;  // the paths that reach a point; none: no path known

 private:
  struct Step {
    FlowStep::Kind Kind_;
    FlowStep::Rung Rung_;
    bool Inverted, Steady, WritesAnything;
    uint32_t Label;  // index into Labels' ids; kNoLabel when none
    uint64_t TestedBit;
    uint32_t WritesBegin, WritesEnd;  // into Writes
  };
  // What a subroutine can write: the bits, or every bit.
  struct Summary {
    std::vector<uint64_t> Bits;
    bool Anything = false;
  };
  static constexpr uint32_t kNoLabel = UINT32_MAX;

  std::vector<size_t> Targets() const;
  std::vector<bool> SingleRuns(const std::vector<uint32_t>& units, const std::vector<size_t>& targets,
                               const std::vector<bool>& in_loop, uint32_t unit_count) const;
  std::vector<Summary> Summaries(const std::vector<uint32_t>& units, const std::vector<size_t>& targets,
                                 uint32_t unit_count) const;

  std::vector<Step> Steps;
  std::vector<uint64_t> Writes;
  NameTable Labels;
  uint32_t LabelCount = 0;                        // the highest label number + 1
  std::unordered_map<size_t, uint32_t> Reaching;  // watched statement -> its paths in Reached
  std::vector<Paths> Reached;
};
