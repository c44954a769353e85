#include "simulator/trace.h"

#include <algorithm>

#include "simulator/stand_in.h"

Trace DecodeTrace(const std::string& stream, const std::vector<uint16_t>& bytes, uint32_t scan_ms, uint32_t scans) {
  Trace trace;
  trace.bytes = bytes;
  trace.scanMs = scan_ms;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(stream[i]); };
  size_t at = 0;
  while (at < stream.size()) {
    const uint8_t tag = byte(at++);
    const size_t left = stream.size() - at;
    switch (tag) {
      case standin::kScanRecord:
        if (left < 3) return trace;
        {
          const uint8_t left[3] = {byte(at), byte(at + 1), byte(at + 2)};
          trace.lastScan = standin::ScanOf(left, scans);
        }
        at += 3;
        break;
      case standin::kValueRecord:
        if (left < 2) return trace;
        if (byte(at) < bytes.size()) trace.changes.push_back({trace.lastScan, byte(at), byte(at + 1)});
        at += 2;
        break;
      case standin::kCallRecord: {
        if (left < static_cast<size_t>(standin::kCallRecordSize)) return trace;
        Trace::Call call;
        call.scan = trace.lastScan;
        call.routine = static_cast<uint16_t>(byte(at) << 8 | byte(at + 1));
        call.returnAddress = static_cast<uint16_t>(byte(at + 2) << 8 | byte(at + 3));
        call.dptr = static_cast<uint16_t>(byte(at + 4) | byte(at + 5) << 8);
        for (int i = 0; i < 4; ++i) call.work1[i] = byte(at + 6 + i);
        for (int i = 0; i < 4; ++i) call.work2[i] = byte(at + 10 + i);
        call.bank = byte(at + 14);
        trace.calls.push_back(call);
        at += standin::kCallRecordSize;
        break;
      }
      case standin::kEndRecord:
        trace.end = Trace::End::kComplete;
        return trace;
      case standin::kStrictRecord:
        trace.end = Trace::End::kStrict;
        return trace;
      case standin::kRunawayRecord:
        if (left < 3) return trace;
        trace.end = Trace::End::kRunaway;
        trace.runawayPc = static_cast<uint16_t>(byte(at) << 8 | byte(at + 1));
        trace.runawayBank = byte(at + 2);
        return trace;
      case standin::kRestartRecord:
        trace.end = Trace::End::kRestart;
        return trace;
      default:
        return trace;
    }
  }
  return trace;
}

void ValueCursor::After(uint32_t scan) {
  while (next_ < trace_.changes.size() && trace_.changes[next_].scan <= scan) {
    values_[trace_.changes[next_].index] = trace_.changes[next_].value;
    ++next_;
  }
}

uint8_t ValueCursor::Byte(uint16_t address) const {
  auto it = std::find(trace_.bytes.begin(), trace_.bytes.end(), address);
  return it == trace_.bytes.end() ? 0 : values_[static_cast<size_t>(it - trace_.bytes.begin())];
}

uint32_t ValueCursor::Value(const OperandRef& operand) const {
  if (operand.IsBit()) return Byte(operand.address) >> operand.bit & 1;
  uint32_t value = 0;
  for (int i = operand.width - 1; i >= 0; --i) value = value << 8 | Byte(static_cast<uint16_t>(operand.address + i));
  return value;
}

std::vector<uint16_t> BytesOf(const OperandRef& operand) {
  std::vector<uint16_t> bytes;
  for (int i = 0; i < (operand.IsBit() ? 1 : operand.width); ++i) bytes.push_back(static_cast<uint16_t>(operand.address + i));
  return bytes;
}
