#pragma once
// The messages of a finished run, each "FILE:LINE: kind: text" where a
// source line is known: failed expectations, routine calls that nothing
// modelled, how a run that did not finish ended, and coverage.
#include <optional>
#include <string>
#include <vector>

#include "simulator/model_notes.h"
#include "simulator/program/compiled_program.h"
#include "simulator/stimulus/stimulus.h"
#include "simulator/trace/trace.h"

// Failed expectations, one line each, with what decided the value: a force
// of `forces` that covers the operand, or the last statement in program
// order whose write ran (by `fetches`, per address from 0x2000; when empty,
// the last statement that writes it at all). With `model`, a value that
// the firmware model computed, a flag it drives, or a run its values took
// part in is labelled as the model's.
std::vector<std::string> CheckExpectations(const Stimulus& stimulus, const Trace& trace,
                                           const CompiledProgram& program,
                                           const std::vector<uint32_t>& fetches,
                                           const std::vector<Assignment>& forces = {},
                                           const ModelInRun* model = nullptr);

// One note per calling statement and routine: how often, and the first
// call. With `fetches` (per address from 0x2000) a site's count is the
// fetches of its LCALL, so every call counts, past the recorded ones too;
// `stubs` are the routine addresses that record their calls.
std::vector<std::string> CallNotes(const Trace& trace, const CompiledProgram& program,
                                   const std::vector<uint32_t>& fetches = {},
                                   const std::vector<uint16_t>& stubs = {});

// Why the run ended early; empty when every scan ran.
std::string EndMessage(const Trace& trace, const CompiledProgram& program);

// A statement's conditional part: the JNC that skips to the statement's
// end, and the first instruction behind it. Found by decoding the
// statement from its first byte, so an operand byte that happens to be a
// JNC opcode is never taken for one; a statement whose bytes are not all
// instructions has none.
struct ConditionalPart {
  uint32_t Jnc = 0;
  uint32_t Body = 0;
};
std::optional<ConditionalPart> ConditionalPartOf(const CompiledProgram& program,
                                                 const StatementPlace& statement);

// Statements never executed, and rungs never true: the statement ran, its
// conditional part's JNC was fetched, and the instruction behind it never.
std::vector<std::string> CoverageNotes(const CompiledProgram& program, const std::vector<uint32_t>& fetches);

// The statements whose recorded writes touch `operand`, in address order: a
// bit, or any byte of a byte operand (see OperandWrite).
std::vector<const StatementPlace*> WritersOf(const CompiledProgram& program, const OperandRef& operand);
