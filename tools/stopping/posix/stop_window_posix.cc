// The terminal stand-in for the stop window: the caption, the text and the OK
// button as lines on standard output; Enter, end of input or Ctrl-C confirm.
#include <cstdio>

#include "tools/serial/posix/console_input.h"
#include "tools/stopping/stop_window.h"

namespace {

class TerminalStopWindow : public StopWindow {
 public:
  TerminalStopWindow() {
    std::printf("%s\n%s\n[OK]\n", kStopCaption, kStopText);
    std::fflush(stdout);
  }
  void Pump() override {
    if (Input.Poll(0) != ConsoleInput::Event::kNothing) Confirmed = true;
  }
  bool StopConfirmed() const override { return Confirmed; }

 private:
  ConsoleInput Input;
  bool Confirmed = false;
};

}  // namespace

std::unique_ptr<StopWindow> ShowStopWindow() { return std::make_unique<TerminalStopWindow>(); }
