#include "simulator/trace.h"

#include <algorithm>

#include "simulator/stand_in.h"

Trace DecodeTrace(const std::string& stream, const std::vector<uint16_t>& bytes, uint32_t scan_ms,
                  uint32_t scans) {
  Trace trace;
  trace.Bytes = bytes;
  trace.ScanMs = scan_ms;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(stream[i]); };
  size_t at = 0;
  while (at < stream.size()) {
    trace.Decoded = at;
    const uint8_t tag = byte(at++);
    const size_t left = stream.size() - at;
    switch (tag) {
      case standin::kScanRecord:
        if (left < 3) return trace;
        {
          const uint8_t left[3] = {byte(at), byte(at + 1), byte(at + 2)};
          trace.LastScan = standin::ScanOf(left, scans);
        }
        at += 3;
        break;
      case standin::kValueRecord:
        if (left < 2) return trace;
        if (byte(at) < bytes.size()) trace.Changes.push_back({trace.LastScan, byte(at), byte(at + 1)});
        at += 2;
        break;
      case standin::kCallRecord: {
        if (left < static_cast<size_t>(standin::kCallRecordSize)) return trace;
        Trace::Call call;
        call.Scan = trace.LastScan;
        call.Routine = static_cast<uint16_t>(byte(at) << 8 | byte(at + 1));
        call.ReturnAddress = static_cast<uint16_t>(byte(at + 2) << 8 | byte(at + 3));
        call.Dptr = static_cast<uint16_t>(byte(at + 4) | byte(at + 5) << 8);
        for (int i = 0; i < 4; ++i) call.Work1[i] = byte(at + 6 + i);
        for (int i = 0; i < 4; ++i) call.Work2[i] = byte(at + 10 + i);
        call.Bank = byte(at + 14);
        trace.Calls.push_back(call);
        at += standin::kCallRecordSize;
        break;
      }
      case standin::kCountRecord: {
        if (left < 5) return trace;
        Trace::Call call;
        call.Scan = trace.LastScan;
        call.Routine = static_cast<uint16_t>(byte(at) << 8 | byte(at + 1));
        call.ReturnAddress = static_cast<uint16_t>(byte(at + 2) << 8 | byte(at + 3));
        call.Bank = byte(at + 4);
        trace.Counted.push_back(call);
        at += 5;
        break;
      }
      case standin::kEndRecord: trace.End = Trace::End::kComplete; break;
      case standin::kStrictRecord: trace.End = Trace::End::kStrict; break;
      case standin::kRunawayRecord:
        if (left < 3) return trace;
        trace.End = Trace::End::kRunaway;
        trace.RunawayPc = static_cast<uint16_t>(byte(at) << 8 | byte(at + 1));
        trace.RunawayBank = byte(at + 2);
        at += 3;
        break;
      case standin::kRestartRecord: trace.End = Trace::End::kRestart; break;
      default: return trace;
    }
    if (trace.End != Trace::End::kCut) break;  // nothing after an end counts
  }
  trace.Decoded = at;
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
