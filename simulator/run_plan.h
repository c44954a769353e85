#pragma once
// From a compiled program, its stimulus and the run's options to the plan of
// the stand-in firmware: scans, events, periodic events, forced bytes,
// watched bytes, clock bits and routine stubs.
#include <string>
#include <vector>

#include "simulator/program/compiled_program.h"
#include "simulator/run_options.h"
#include "simulator/stand_in/stand_in.h"
#include "simulator/stimulus/stimulus.h"
#include "simulator/trace/trace_writers.h"

// Program code for one load: at `address`, into `bank` (-1: no banks).
struct CodeLoad {
  int Bank = -1;
  uint16_t Address = 0;
  std::vector<uint8_t> Bytes;
};

struct RunPlan {
  standin::Plan StandIn;
  std::vector<Signal> Signals;  // what the trace shows
  std::vector<uint16_t> WatchedBytes;
  std::vector<CodeLoad> ProgramCode;  // the image from 0x2000 (per bank), trailing fill dropped
  bool SwitchesBanks = false;         // code in more than one bank: s51 maps the banks
  std::string Error;                  // why no run can be made
  std::vector<std::string> Warnings;
};

// The scan in which something at `ms` happens (the first scan starting at or after it).
uint32_t ScanAt(uint32_t ms, uint32_t scan_ms);

// `modelled`: routine addresses that user models cover (no stub there).
RunPlan PlanRun(const CompiledProgram& program, const Stimulus& stimulus,
                const std::vector<Assignment>& forces, const std::vector<OperandRef>& watch,
                const RunOptions& options, const std::vector<uint16_t>& modelled);

// The routine named by an address of the program's routine form, or "".
std::string RoutineNameAt(uint16_t address, bool entry_table);
