// The terminal stand-in for the clock window. Enter is OK (the default
// button); Ctrl-C, or the end of input before OK, is CANCEL. The clock line is
// redrawn in place on a terminal and written as a new line on each change
// otherwise.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "tools/serial/posix/console_input.h"
#include "tools/timesync/clock_window.h"

namespace {

// How long one pump may wait for input: short enough that the clock and the
// answer are seen at once, long enough not to spin a processor core.
constexpr int kPumpWaitMs = 1;

class TerminalClockWindow : public ClockWindow {
 public:
  TerminalClockWindow() : OnTerminal(isatty(STDOUT_FILENO) != 0) {
    std::printf("%s\n%s\n[CANCEL] [OK]\n", kClockCaption, kClockQuestion);
    std::fflush(stdout);
  }
  ~TerminalClockWindow() override {
    if (OnTerminal && !Shown.empty()) std::fputs("\n", stdout);
  }

  void ShowClock(const std::string& date, const std::string& time) override {
    std::string line = std::string(kClockLabel) + " " + date + "  " + time;
    if (line == Shown) return;
    Shown = line;
    if (OnTerminal) std::printf("\r%s\033[K", line.c_str());
    else std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }

  void Pump() override {
    switch (Input.Poll(kPumpWaitMs)) {
      case ConsoleInput::Event::kLine:
        if (!StopConfirmed_) LastCommand_ = kOkCommand;
        break;
      case ConsoleInput::Event::kEnd:
        // A piped "yes" ends its input right after the line: that is no CANCEL.
        if (LastCommand_ != kOkCommand) StopConfirmed_ = true;
        break;
      case ConsoleInput::Event::kInterrupt: StopConfirmed_ = true; break;
      case ConsoleInput::Event::kNothing: break;
    }
  }

  int LastCommand() const override { return LastCommand_; }
  bool StopConfirmed() const override { return StopConfirmed_; }

 private:
  ConsoleInput Input;
  bool OnTerminal;
  std::string Shown;
  int LastCommand_ = kNoCommand;
  bool StopConfirmed_ = false;
};

}  // namespace

std::unique_ptr<ClockWindow> ShowClockWindow() { return std::make_unique<TerminalClockWindow>(); }
