#pragma once
// The compiler's small modeless progress window: a caption and two text lines
// (controls 1001 and 1002). It is serviced only when the caller pumps or
// polls it. It is left for the process's end to take away: destroying a
// shown window costs seconds under Wine without a window manager.
// On POSIX it writes nothing unless stderr is a terminal, never lingers, and
// SIGINT plays the part of closing it.
#include <memory>
#include <string>

class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  // Sets line 1 or 2 and repaints it at once.
  virtual void SetLine(int line, const std::string& text) = 0;
  // Lets the window process its pending messages.
  virtual void Pump() = 0;
  // Pumps when at least 50 ms have passed since the window was last
  // serviced, and otherwise returns at once: cheap enough for every line, so
  // that a close request is seen soon between the points that Pump.
  virtual void Poll() = 0;
  // True once the user asked the window to close.
  virtual bool Closed() const = 0;
  // Keeps the window on screen for `ms` milliseconds, painted (the last
  // look at "OK"); a window that nobody can see is not kept, nor one whose
  // lines stay visible after the run (a terminal).
  virtual void Linger(int ms) = 0;
};

std::unique_ptr<ProgressWindow> OpenProgressWindow(const std::string& caption, const std::string& line1,
                                                   const std::string& line2);

// A window that shows nothing and is never closed, for tests.
std::unique_ptr<ProgressWindow> OpenSilentProgressWindow();
