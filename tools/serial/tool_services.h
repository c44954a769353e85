#pragma once
// What the serial tools take from the system: the port, message boxes and the
// clocks. The tools reach the system only through this record, so that tests
// run them against a simulated port and a clock they move by hand.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/local_clock.h"
#include "platform/serial_port.h"

struct ToolServices {
  std::function<std::unique_ptr<SerialPort>(int port_number, int baud_rate)> OpenPort;
  // A stop-icon, system-modal box with one OK button; lines separated by "\r".
  std::function<void(const std::string& caption, const std::string& text)> ShowMessage;
  std::function<uint64_t()> NowMs;  // monotonic
  std::function<void(int ms)> SleepMs;
  std::function<LocalTime()> ReadLocalTime;
  // Ctrl-C and, natively, the other signals of platform/interrupt.h: whether
  // one came since a window or an open port caught them; a SleepMs that it
  // cuts short (false then); ending the program as the uncaught signal would.
  std::function<bool()> Interrupted;
  std::function<bool(int ms)> PauseMs;
  std::function<void()> EndInterrupted;
};

// The real port, message box and clocks of this platform.
ToolServices SystemToolServices();
