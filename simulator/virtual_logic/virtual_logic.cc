#include "simulator/virtual_logic/virtual_logic.h"

#include <cstdio>

namespace vlogic {

const std::vector<Assumption>& Assumptions() {
  static const std::vector<Assumption> rows = {
      {"start", "the logic starts stopped, as after a download: the run byte 0A starts scanning"},
      {"run byte 0A",
       "a stopped logic starts scanning, a running one goes on; it clears a pending stop request"},
      {"stop byte 01", "requests a stop at the next power-up; the program goes on scanning until then"},
      {"power cycle",
       "key p or SIGUSR1: stopped when a stop byte came since the last power-up or run byte, else as before"},
      {"memory", "kept across a power cycle (the program's memory, counters and clock cells)"},
      {"probe C8 ADDR",
       "answered with one byte, the clock cell at ADDR (the adjust byte for C8 F0 9F); other addresses are not "
       "answered"},
      {"DD/DC MASK ADDR", "set/clear the mask's bits of the clock cell at ADDR (W.CB.ADJ: DD 01 F0 9F)"},
      {"D4/D3/D2 ADDR", "write four/two/one values into the clock cells from ADDR on, the values as sent"},
      {"other addresses", "a frame that reaches outside 0x9FF0-0x9FF7 is logged and dropped whole"},
      {"unknown bytes", "skipped one by one and logged; a frame cut off by a pause of 0.5 s is dropped"},
      {"clock",
       "starts at the PC's local time, ticks once a second of wall time whether the logic scans or not, "
       "W.CB.ADJ does not stop it"},
  };
  return rows;
}

namespace {

bool InClock(uint32_t first, uint32_t count) {
  return first >= kClockFirst && first + count - 1 <= kClockLast;
}

std::string Hex4(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

}  // namespace

Effects VirtualLogic::OnLineEvent(const LineEvent& event) {
  switch (event.Kind_) {
    case LineEvent::kUnknownByte:
      return {{}, false, false, {"line: skipped unknown byte " + HexBytes(event.Raw)}};
    case LineEvent::kCutFrame:
      return {{}, false, false, {"line: dropped a frame cut off after " + HexBytes(event.Raw)}};
    case LineEvent::kFrame: break;
  }
  return OnFrame(event.Frame_);
}

Effects VirtualLogic::OnStopByte() {
  Effects e;
  if (StoppedByRequest) {
    if (!StillArrivingSaid) e.Log.push_back("stopped at power-up by a stop request; stop bytes still arrive");
    StillArrivingSaid = true;
  } else if (StopBytes == 0) {
    e.Log.push_back(Running_ ? "stop request (01): the logic stops at its next power-up"
                             : "stop request (01): the logic is stopped and stays so at its next power-up");
  }
  ++StopBytes;
  return e;
}

Effects VirtualLogic::OnFrame(const Frame& frame) {
  const FrameKind& kind = *frame.Kind;
  const std::string bytes = kind.Name + std::string(" frame");
  Effects e;
  switch (kind.Command_) {
    case Command::kRun:
      e.CheckProgram = true;
      e.Log.push_back(Running_ ? "run byte (0A): the logic goes on scanning"
                               : "run byte (0A): the logic starts scanning");
      Running_ = true;
      StopBytes = 0;
      StoppedByRequest = false;
      return e;
    case Command::kStop: return OnStopByte();
    default: break;
  }
  const uint32_t count = kind.Values > 0 ? static_cast<uint32_t>(kind.Values) : 1;
  if (!InClock(frame.Address, count)) {
    e.Log.push_back("line: dropped " + bytes + " at " + Hex4(frame.Address) +
                    ": outside the clock cells 0x9FF0-0x9FF7");
    return e;
  }
  const size_t cell = frame.Address - kClockFirst;
  switch (kind.Command_) {
    case Command::kProbe:
      e.Answer = {Clock_.Cells[cell]};
      e.Log.push_back("probe of " + Hex4(frame.Address) + ": answered " + HexBytes(e.Answer));
      break;
    case Command::kSetBits: Clock_.Cells[cell] |= frame.Mask; break;
    case Command::kClearBits: Clock_.Cells[cell] &= static_cast<uint8_t>(~frame.Mask); break;
    case Command::kWrite:
      for (size_t i = 0; i < frame.Values.size(); ++i) Clock_.Cells[cell + i] = frame.Values[i];
      break;
    default: break;
  }
  if (kind.Command_ != Command::kProbe) {
    e.ClockWritten = true;
    e.Log.push_back(bytes + " at " + Hex4(frame.Address) + ": clock " + ClockText(Clock_) + ", adjust " +
                    HexBytes({Clock_[kAdjust]}));
  }
  return e;
}

Effects VirtualLogic::PowerCycle() {
  Effects e;
  e.CheckProgram = true;
  StoppedByRequest = StopBytes > 0;
  StillArrivingSaid = false;
  StopBytes = 0;
  if (StoppedByRequest) Running_ = false;
  e.Log.push_back(StoppedByRequest
                      ? "power cycle: a stop request came, the logic is stopped"
                      : std::string("power cycle: the logic is ") + (Running_ ? "running" : "stopped"));
  return e;
}

}  // namespace vlogic
