#pragma once
// A stand-in firmware that records every system routine call instead of
// doing the routine's work. It is generated from the firmware routine table
// when a test runs, so it cannot drift from what the compiler calls.
//
// Firmware with the entry-point table and firmware without it are two
// different firmwares (several direct addresses fall inside the table), so
// each form is generated on its own: at every routine address of the form
// (entry 0x1000 + 3k, or the direct address; READ/WRITE always direct) sits
// a 3-byte LCALL of the recorder. The recorder logs the address that was
// called (the stub's own), DPTR, WORK1 and WORK2 into external RAM and
// returns to the program with A, DPTR, R0 and the flags as they were.
//
// The log: a 16-bit record count (low byte first) at kLogAddress, then one
// kRecordSize-byte record per call: called address (high, low), DPL, DPH,
// WORK1 (0x1C..0x1F), WORK2 (0x18..0x1B).
//
// A program may call kMarkerAddress with a number in DPTR to mark where its
// next piece begins; the mark is a record like any other.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/sim/sim_harness.h"

namespace sim {

enum class RoutineForm { kEntryTable, kDirect };

inline constexpr uint16_t kLogAddress = 0x7000;
inline constexpr uint16_t kMarkerAddress = 0x0500;
inline constexpr int kRecordSize = 12;

struct RoutineCall {
  uint16_t Called = 0;
  uint16_t Dptr = 0;
  uint8_t Work1[4] = {};
  uint8_t Work2[4] = {};
};

// The routine addresses of `form` (the marker included), each once; empty
// with `error` set when two stubs would overlap.
std::vector<uint16_t> StubAddresses(RoutineForm form, std::string* error);

// The firmware's source for sdas8051.
std::string RecordingFirmwareSource(RoutineForm form);

// Assembles the firmware of `form` into a scratch folder kept for the whole
// test run; `error` says why when the returned path is empty.
Firmware RecordingFirmware(RoutineForm form, std::string* error);

// The log region of up to `records` calls, to watch.
Region LogRegion(int records);
// The calls in the watched bytes of LogRegion; false when the log is longer
// than the region.
bool ParseLog(const std::vector<uint8_t>& bytes, std::vector<RoutineCall>* calls);

}  // namespace sim
