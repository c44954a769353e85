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
  TerminalClockWindow() : on_terminal_(isatty(STDOUT_FILENO) != 0) {
    std::printf("%s\n%s\n[CANCEL] [OK]\n", kClockCaption, kClockQuestion);
    std::fflush(stdout);
  }
  ~TerminalClockWindow() override {
    if (on_terminal_ && !shown_.empty()) std::fputs("\n", stdout);
  }

  void ShowClock(const std::string& date, const std::string& time) override {
    std::string line = std::string(kClockLabel) + " " + date + "  " + time;
    if (line == shown_) return;
    shown_ = line;
    if (on_terminal_) std::printf("\r%s\033[K", line.c_str());
    else std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }

  void Pump() override {
    switch (input_.Poll(kPumpWaitMs)) {
      case ConsoleInput::Event::kLine:
        if (!stop_confirmed_) last_command_ = kOkCommand;
        break;
      case ConsoleInput::Event::kEnd:
        // A piped "yes" ends its input right after the line: that is no CANCEL.
        if (last_command_ != kOkCommand) stop_confirmed_ = true;
        break;
      case ConsoleInput::Event::kInterrupt: stop_confirmed_ = true; break;
      case ConsoleInput::Event::kNothing: break;
    }
  }

  int LastCommand() const override { return last_command_; }
  bool StopConfirmed() const override { return stop_confirmed_; }

 private:
  ConsoleInput input_;
  bool on_terminal_;
  std::string shown_;
  int last_command_ = kNoCommand;
  bool stop_confirmed_ = false;
};

}  // namespace

std::unique_ptr<ClockWindow> ShowClockWindow() { return std::make_unique<TerminalClockWindow>(); }
