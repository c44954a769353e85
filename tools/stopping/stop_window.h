#pragma once
// The modeless window of STOPPING: it asks the user to switch the logic off
// and on again and waits for OK. It is serviced only when the caller pumps it.
#include <memory>

constexpr const char* kStopCaption = "TAVROW32 - Stopping";
constexpr const char* kStopText =
    "Turn OFF the logic and then turn it ON again. Wait 5 seconds and click OK.";

class StopWindow {
 public:
  virtual ~StopWindow() = default;
  // Lets the window process its pending events.
  virtual void Pump() = 0;
  // Set by every way of closing the window: OK, Enter, Esc, the close box
  // (on a terminal: Enter, end of input, Ctrl-C).
  virtual bool StopConfirmed() const = 0;
};

// Shows the window and paints it at once.
std::unique_ptr<StopWindow> ShowStopWindow();
