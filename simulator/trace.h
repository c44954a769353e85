#pragma once
// What a run did, decoded from the stand-in's record stream: the values of
// the watched bytes scan by scan, the routine calls, and how the run ended.
#include <cstdint>
#include <string>
#include <vector>

#include "simulator/operand_ref.h"

struct Trace {
  struct Change {
    uint32_t scan = 0;
    uint16_t index = 0;  // into `bytes`
    uint8_t value = 0;
  };
  struct Call {
    uint32_t scan = 0;
    uint16_t routine = 0;        // the routine address called
    uint16_t returnAddress = 0;  // in the program: the call is the 3 bytes before
    uint16_t dptr = 0;
    uint8_t work1[4] = {}, work2[4] = {};
    uint8_t bank = 0;            // the bank the return address lies in (256-KB model)
  };
  enum class End { kComplete, kStrict, kRunaway, kRestart, kCut };

  uint32_t scanMs = 10;
  std::vector<uint16_t> bytes;  // watched byte addresses, in the stand-in's order
  std::vector<Change> changes;  // in scan order
  std::vector<Call> calls;
  End end = End::kCut;
  uint32_t lastScan = 0;  // the scan the run ended in
  uint16_t runawayPc = 0;
  uint8_t runawayBank = 0;
};

// Decodes the stream of a run of `scans`; the watched bytes start at 0.
Trace DecodeTrace(const std::string& stream, const std::vector<uint16_t>& bytes, uint32_t scan_ms, uint32_t scans);

// Values of the watched bytes after each scan, replayed in order.
class ValueCursor {
 public:
  explicit ValueCursor(const Trace& trace) : trace_(trace), values_(trace.bytes.size(), 0) {}
  // Moves to the end of `scan` (never backwards).
  void After(uint32_t scan);
  uint8_t Byte(uint16_t address) const;
  uint32_t Value(const OperandRef& operand) const;

 private:
  const Trace& trace_;
  std::vector<uint8_t> values_;
  size_t next_ = 0;
};

// The bytes an operand occupies.
std::vector<uint16_t> BytesOf(const OperandRef& operand);
