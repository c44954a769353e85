#pragma once
// One run of `simulate`: compile, plan, run the simulator, and report the
// trace, the routine calls, the expectations and the coverage.
#include <iosfwd>

#include "platform/file_system.h"
#include "simulator/run_options.h"

inline constexpr int kRunPassed = 0;
inline constexpr int kRunFailed = 1;   // an expectation failed, or the program did
inline constexpr int kRunNotMade = 2;  // bad input, a compile error, no simulator

// Reads sources and the stimulus through `files`; writes the trace files
// through `files` too; prints the trace and notes to `out`, errors to `err`.
int RunSimulation(const RunOptions& options, FileSystem& files, std::ostream& out, std::ostream& err);
// With --step, each scan waits for a line of `in`.
int RunSimulation(const RunOptions& options, FileSystem& files, std::istream& in, std::ostream& out,
                  std::ostream& err);
