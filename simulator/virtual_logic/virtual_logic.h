#pragma once
// What the virtual logic does with the frames on its line: whether it
// scans, its pending stop request, its clock cells and what it answers.
// Everything here is the behaviour of a firmware this system does not
// have, so each choice is a row of Assumptions(), printed at start.
//
// Invariant: a frame changes only the clock cells 0x9FF0-0x9FF7; a frame
// that addresses anything else is logged and dropped whole.
#include <cstdint>
#include <string>
#include <vector>

#include "simulator/virtual_logic/clock_cells.h"
#include "simulator/virtual_logic/frames.h"

namespace vlogic {

struct Assumption {
  const char* Topic;
  const char* Text;
};
const std::vector<Assumption>& Assumptions();

// The outcome of one event, as values for the runner to carry out.
struct Effects {
  std::vector<uint8_t> Answer;   // bytes to send back on the line
  bool ClockWritten = false;     // the cells changed: write them into the program's memory
  bool CheckProgram = false;     // reload the program when its object file changed
  std::vector<std::string> Log;  // one line each
};

class VirtualLogic {
 public:
  VirtualLogic(const ClockCells& clock, bool running) : Clock_(clock), Running_(running) {}

  Effects OnLineEvent(const LineEvent& event);
  Effects PowerCycle();
  // One second of the clock.
  void Tick() { vlogic::Tick(Clock_); }

  bool Running() const { return Running_; }
  bool StopRequested() const { return StopBytes > 0; }
  const ClockCells& Clock() const { return Clock_; }

 private:
  Effects OnFrame(const Frame& frame);
  Effects OnStopByte();
  ClockCells Clock_;
  bool Running_;
  uint32_t StopBytes = 0;         // since the last power-up or run byte
  bool StoppedByRequest = false;  // stopped at the last power-up by a stop request
  bool StillArrivingSaid = false;
};

}  // namespace vlogic
