#pragma once
// Step mode: the run in an s51 console, one scan per line of input ("q" or
// the end of input quits), each answered with a trace row of the watched
// operands after that scan. The stand-in stops at its scan end on a
// breakpoint; a step is one `exec` of a file that runs to it and dumps the
// watched bytes, so it costs one console round trip (about 100 ms).
#include <iosfwd>

#include "simulator/program/compiled_program.h"
#include "simulator/run_plan.h"
#include "simulator/s51/s51_session.h"

// `request` as a batch run would make it, without its commands; returns the
// run's exit code (see runner.h).
int RunSteps(s51::Request request, uint16_t scan_end, uint32_t scan_ms, const RunPlan& plan,
             const CompiledProgram& program, std::istream& in, std::ostream& out, std::ostream& err);
