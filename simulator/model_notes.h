#pragma once
// What a run owes to the firmware model, and what it misses without one:
// the statements whose modelled routine ran (so that a failure they decided
// says so), and the flags of byte 0x9F10 that the program reads while
// nothing in the run drives them.
#include <optional>
#include <string>
#include <vector>

#include "simulator/program/compiled_program.h"
#include "simulator/stand_in/stand_in.h"
#include "simulator/stimulus/stimulus.h"

// The firmware model as one run used it.
struct ModelInRun {
  std::vector<standin::Plan::Modelled> Routines;  // the routine addresses it carried out
  bool TookPart = false;  // a modelled routine ran, or the program read a flag the model drives
};

// The routine of `routines` that `statement` calls, when its LCALL ran (by
// `fetches`, per address from 0x2000; without counts, when it calls one).
std::optional<std::string> ModelledCall(const CompiledProgram& program, const StatementPlace& statement,
                                        const std::vector<uint32_t>& fetches,
                                        const std::vector<standin::Plan::Modelled>& routines);

// Whether a modelled routine's LCALL ran, or a statement that reads a flag
// of 0x9F10 ran (the model drives them all but F.0); without counts (code
// in several banks), whether the model ran at all.
bool ModelTookPart(const CompiledProgram& program, const std::vector<uint32_t>& fetches,
                   const std::vector<standin::Plan::Modelled>& routines);

// Without the model: for each flag of 0x9F10 that can differ from 0 (all
// but F.0) and that a statement reads, while no statement writes it and the
// stimulus neither sets nor forces it, "note: F.1 is never set: its rungs
// at FILE:LINE, ... never run".
std::vector<std::string> UndrivenFlagNotes(const CompiledProgram& program, const Stimulus& stimulus,
                                           const std::vector<Assignment>& forces);
