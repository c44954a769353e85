#pragma once
// The virtual logic: the program runs scan by scan in an s51 console in
// real time, while the line of a pseudo-terminal takes the serial tools'
// frames (see virtual_logic/virtual_logic.h for what it does with them).
//
// Scans are run in chunks: one `exec` of a command file writes the clock
// cells, sets the scan-end breakpoint to stop after as many scans as wall
// time has made due, and runs; s51 answers a console command only after
// about 100 ms, so a chunk per round trip keeps pace where a command per
// scan could not. The stand-in's record stream, read after each chunk,
// gives the live table and, at the end, the trace files and expectations.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "simulator/program/compiled_program.h"
#include "simulator/run_plan.h"
#include "simulator/s51/s51_session.h"
#include "simulator/stimulus/stimulus.h"

class FileSystem;

struct LogicRun {
  s51::Request Request;  // as a batch run would make it, without its commands
  uint16_t ScanEnd = 0;
  const RunPlan* Plan = nullptr;
  const CompiledProgram* Program = nullptr;
  const Stimulus* Stimulus_ = nullptr;
  const RunOptions* Options = nullptr;
  std::string Header;  // what the run prints first
  // Compiles the program again; its code for the loaded stand-in, or why not.
  std::function<std::string(std::vector<CodeLoad>* code)> Recompile;
  // The file whose change means a new program (NAME.OBJ beside the source).
  std::string ObjectFile;
};

// The run length the stand-in is planned for: --time, or as long as it can count.
uint32_t LogicPlanMs(const RunOptions& options);

// Runs until Ctrl-C, SIGTERM, the key q on standard input, or --time of
// wall time; the key p and SIGUSR1 are a power cycle. The exit code as
// runner.h has it.
int RunLogic(const LogicRun& run, FileSystem& files, std::ostream& out, std::ostream& err);
