#pragma once
// Programs run on the stand-in firmware of `simulate`, whose recorder logs
// every system routine call instead of doing the routine's work: the one
// recorder of the tool serves the tests too.
//
// Firmware with the entry-point table and firmware without it are two
// different firmwares (several direct addresses fall inside the table), so
// each form has its own stubs: at every routine address of the form (entry
// 0x1000 + 3k, or the direct address; READ/WRITE always direct) sits a
// 3-byte LCALL of the recorder, which records the address called, DPTR,
// WORK1 (0x1C..0x1F) and WORK2 (0x18..0x1B) and returns to the program with
// its registers and flags as they were.
//
// A program may call kMarkerAddress with a number in DPTR to mark where its
// next piece begins; the mark is a call like any other.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/sim/sim_harness.h"

namespace sim {

enum class RoutineForm { kEntryTable, kDirect };

// Between the stand-in's own code and the first routine of either form.
inline constexpr uint16_t kMarkerAddress = 0x0FD0;

struct RoutineCall {
  uint16_t Called = 0;
  uint16_t Dptr = 0;
  uint8_t Work1[4] = {};
  uint8_t Work2[4] = {};
};

// The routine addresses of `form` (the marker included), each once; empty
// with `error` set when two stubs would overlap.
std::vector<uint16_t> StubAddresses(RoutineForm form, std::string* error);

struct RecordedRun {
  std::string Error;                            // empty when every trial ran
  std::vector<std::vector<RoutineCall>> Calls;  // per trial, in call order
  std::vector<std::vector<uint8_t>> After;      // per trial: the watched bytes, regions in order
};

// Runs the program on the stand-in once per trial, one scan each: before
// it the watched bytes (external RAM only) are set to 0 and the trial's
// bytes written.
RecordedRun RunRecorded(RoutineForm form, const Program& program, const std::vector<Region>& watch,
                        const std::vector<Trial>& trials);

}  // namespace sim
