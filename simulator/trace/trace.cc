#include "simulator/trace/trace.h"

#include <algorithm>
#include <optional>

#include "simulator/stand_in/stand_in.h"

namespace {

// The bytes of one record after its tag; each Read below takes its record
// into the trace and returns its length, 0 when the stream cuts it short.
struct RecordReader {
  const std::string& Stream;
  size_t At = 0;
  uint32_t Scans = 0;
  uint8_t Byte(size_t i) const { return static_cast<uint8_t>(Stream[At + i]); }
  uint16_t Word(size_t i) const { return static_cast<uint16_t>(Byte(i) << 8 | Byte(i + 1)); }
  bool Has(size_t n) const { return Stream.size() - At >= n; }
};

size_t ReadScan(const RecordReader& r, Trace& trace) {
  if (!r.Has(3)) return 0;
  const uint8_t left[3] = {r.Byte(0), r.Byte(1), r.Byte(2)};
  trace.LastScan = standin::ScanOf(left, r.Scans);
  return 3;
}

size_t ReadValue(const RecordReader& r, Trace& trace) {
  if (!r.Has(2)) return 0;
  if (r.Byte(0) < trace.Bytes.size()) trace.Changes.push_back({trace.LastScan, r.Byte(0), r.Byte(1)});
  return 2;
}

size_t ReadCall(const RecordReader& r, Trace& trace) {
  if (!r.Has(standin::kCallRecordSize)) return 0;
  Trace::Call call;
  call.Scan = trace.LastScan;
  call.Routine = r.Word(0);
  call.ReturnAddress = r.Word(2);
  call.Dptr = static_cast<uint16_t>(r.Byte(4) | r.Byte(5) << 8);
  for (int i = 0; i < 4; ++i) call.Work1[i] = r.Byte(6 + i);
  for (int i = 0; i < 4; ++i) call.Work2[i] = r.Byte(10 + i);
  call.Bank = r.Byte(14);
  trace.Calls.push_back(call);
  return standin::kCallRecordSize;
}

size_t ReadCount(const RecordReader& r, Trace& trace) {
  if (!r.Has(5)) return 0;
  Trace::Call call;
  call.Scan = trace.LastScan;
  call.Routine = r.Word(0);
  call.ReturnAddress = r.Word(2);
  call.Bank = r.Byte(4);
  trace.Counted.push_back(call);
  return 5;
}

// The records that end a run, and what they leave in the trace: their
// length after the tag, or nullopt for an unknown tag or a record cut short.
std::optional<size_t> ReadEnd(uint8_t tag, const RecordReader& r, Trace& trace) {
  switch (tag) {
    case standin::kEndRecord: trace.End = Trace::End::kComplete; return 0;
    case standin::kStrictRecord: trace.End = Trace::End::kStrict; return 0;
    case standin::kRestartRecord: trace.End = Trace::End::kRestart; return 0;
    case standin::kRunawayRecord:
      if (!r.Has(3)) return std::nullopt;
      trace.End = Trace::End::kRunaway;
      trace.RunawayPc = r.Word(0);
      trace.RunawayBank = r.Byte(2);
      return 3;
    default: return std::nullopt;
  }
}

}  // namespace

Trace DecodeTrace(const std::string& stream, const std::vector<uint16_t>& bytes, uint32_t scan_ms,
                  uint32_t scans) {
  Trace trace;
  trace.Bytes = bytes;
  trace.ScanMs = scan_ms;
  RecordReader reader{stream, 0, scans};
  while (reader.At < stream.size()) {
    trace.Decoded = reader.At;
    const uint8_t tag = static_cast<uint8_t>(stream[reader.At++]);
    size_t length = 0;
    switch (tag) {
      case standin::kScanRecord: length = ReadScan(reader, trace); break;
      case standin::kValueRecord: length = ReadValue(reader, trace); break;
      case standin::kCallRecord: length = ReadCall(reader, trace); break;
      case standin::kCountRecord: length = ReadCount(reader, trace); break;
      default: {
        // Nothing after an end counts.
        const std::optional<size_t> end = ReadEnd(tag, reader, trace);
        if (end) trace.Decoded = reader.At + *end;
        return trace;
      }
    }
    if (length == 0) return trace;
    reader.At += length;
  }
  trace.Decoded = reader.At;
  return trace;
}

void EndWithFault(Trace& trace, uint32_t scan, uint16_t pc, const std::string& fault) {
  std::erase_if(trace.Changes, [&](const Trace::Change& c) { return c.Scan > scan; });
  std::erase_if(trace.Calls, [&](const Trace::Call& c) { return c.Scan > scan; });
  std::erase_if(trace.Counted, [&](const Trace::Call& c) { return c.Scan > scan; });
  trace.End = Trace::End::kFault;
  trace.LastScan = scan;
  trace.RunawayPc = pc;
  trace.Fault = fault;
}

void ValueCursor::After(uint32_t scan) {
  while (Next < Trace_.Changes.size() && Trace_.Changes[Next].Scan <= scan) {
    Values[Trace_.Changes[Next].Index] = Trace_.Changes[Next].Value;
    ++Next;
  }
}

uint8_t ValueCursor::Byte(uint16_t address) const {
  auto it = std::find(Trace_.Bytes.begin(), Trace_.Bytes.end(), address);
  return it == Trace_.Bytes.end() ? 0 : Values[static_cast<size_t>(it - Trace_.Bytes.begin())];
}

uint32_t ValueCursor::Value(const OperandRef& operand) const {
  if (operand.IsBit()) return Byte(operand.Address) >> operand.Bit & 1;
  uint32_t value = 0;
  for (int i = operand.Width - 1; i >= 0; --i)
    value = value << 8 | Byte(static_cast<uint16_t>(operand.Address + i));
  return value;
}

std::vector<uint16_t> BytesOf(const OperandRef& operand) {
  std::vector<uint16_t> bytes;
  for (int i = 0; i < (operand.IsBit() ? 1 : operand.Width); ++i)
    bytes.push_back(static_cast<uint16_t>(operand.Address + i));
  return bytes;
}
