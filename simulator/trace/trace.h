#pragma once
// What a run did, decoded from the stand-in's record stream: the values of
// the watched bytes scan by scan, the routine calls, and how the run ended.
#include <cstdint>
#include <string>
#include <vector>

#include "simulator/program/operand_ref.h"

struct Trace {
  struct Change {
    uint32_t Scan = 0;
    uint16_t Index = 0;  // into `bytes`
    uint8_t Value = 0;
  };
  struct Call {
    uint32_t Scan = 0;
    uint16_t Routine = 0;        // the routine address called
    uint16_t ReturnAddress = 0;  // in the program: the call is the 3 bytes before
    uint16_t Dptr = 0;
    uint8_t Work1[4] = {}, Work2[4] = {};
    uint8_t Bank = 0;  // the bank the return address lies in (256-KB model)
  };
  enum class End { kComplete, kStrict, kRunaway, kRestart, kFault, kCut };

  uint32_t ScanMs = 10;
  std::vector<uint16_t> Bytes;  // watched byte addresses, in the stand-in's order
  std::vector<Change> Changes;  // in scan order
  std::vector<Call> Calls;
  std::vector<Call> Counted;  // calls past the recorded ones: routine, return address and bank only
  End End = End::kCut;
  uint32_t LastScan = 0;  // the scan the run ended in
  uint16_t RunawayPc = 0;
  uint8_t RunawayBank = 0;
  // The instructions without a scan after which the run was checked; 0: the
  // timer's check (kWatchdogCycles machine cycles).
  uint64_t RunawayInstructions = 0;
  std::string Fault;  // kFault: the simulator's message ("Stack overflow"), at RunawayPc
  // The bytes of the stream in whole records: a stream read while the
  // simulator writes may end in part of one, which a later read completes.
  size_t Decoded = 0;
};

// Ends `trace` in `scan` with a fault that the simulator stopped at `pc`:
// what the records say after it is the aftermath, and is dropped.
void EndWithFault(Trace& trace, uint32_t scan, uint16_t pc, const std::string& fault);

// Decodes the stream of a run of `scans`; the watched bytes start at 0.
Trace DecodeTrace(const std::string& stream, const std::vector<uint16_t>& bytes, uint32_t scan_ms,
                  uint32_t scans);

// Values of the watched bytes after each scan, replayed in order.
class ValueCursor {
 public:
  explicit ValueCursor(const Trace& trace) : Trace_(trace), Values(trace.Bytes.size(), 0) {}
  // Moves to the end of `scan` (never backwards).
  void After(uint32_t scan);
  uint8_t Byte(uint16_t address) const;
  uint32_t Value(const OperandRef& operand) const;

 private:
  const Trace& Trace_;
  std::vector<uint8_t> Values;
  size_t Next = 0;
};

// The bytes an operand occupies.
std::vector<uint16_t> BytesOf(const OperandRef& operand);
