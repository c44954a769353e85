#pragma once
// The modeless window of TIMESYNC: the PC's date and time and the question
// "Transfer to logic?" with CANCEL and OK. It is serviced only when pumped.
#include <memory>
#include <string>

constexpr const char* kClockCaption = "TAVROW32 - Timesync";
constexpr const char* kClockLabel = "Computer Watch:";
constexpr const char* kClockQuestion = "Transfer to logic?";

// Button identifiers as LastCommand reports them.
constexpr int kNoCommand = 0;
constexpr int kOkCommand = 1;
constexpr int kCancelCommand = 2;

class ClockWindow {
 public:
  virtual ~ClockWindow() = default;
  // Sets the date and time texts.
  virtual void ShowClock(const std::string& date, const std::string& time) = 0;
  // Lets the window process its pending events, waiting a few milliseconds
  // for one first, so that the loops that pump it do not spin.
  virtual void Pump() = 0;
  // The last button that reported a click; OK does not close the window.
  virtual int LastCommand() const = 0;
  // Set by CANCEL, Esc and the close box (on a terminal: end of input before
  // OK, Ctrl-C at any time).
  virtual bool StopConfirmed() const = 0;
};

std::unique_ptr<ClockWindow> ShowClockWindow();
