#pragma once
// Standard input as the terminal stand-in for a tool window's buttons: a line
// (Enter) presses the default button, the end of input or Ctrl-C closes.
// Polled without blocking, like a window that is pumped.

class ConsoleInput {
 public:
  enum class Event { kNothing, kLine, kEnd, kInterrupt };

  // Catches Ctrl-C, a hang-up and SIGTERM from now on (platform/interrupt.h),
  // so that they close the window instead of ending the program with the port
  // still open; one caught before, by the open port, is reported too.
  ConsoleInput();
  // The next event, waiting at most `timeout_ms` for one. kEnd and kInterrupt
  // are reported once; afterwards nothing more is read.
  Event Poll(int timeout_ms);

 private:
  bool Ended = false;
  bool InterruptReported = false;
  int PendingLines = 0;
};
