#pragma once
// TIMESYNC sets the logic's real-time clock: its window shows the PC's local
// date and time; on OK it probes the logic, waits up to 3 s for any answer and
// sends the clock frames, 100 ms apart.
#include <functional>
#include <memory>
#include <string_view>

#include "tools/serial/tool_services.h"
#include "tools/timesync/clock_window.h"

constexpr int kAnswerTimeoutMs = 3000;
constexpr int kFramePauseMs = 100;
constexpr const char* kLogicNotResponding = "Timeout: Logic not responding";

using ClockWindowFactory = std::function<std::unique_ptr<ClockWindow>()>;

// Exit code: 0 once the clock frames were sent; 1 on a usage error, a window
// closed without transfer, a port not available, no answer from the logic,
// or a frame that could not be written (then with the box "Transfer to logic
// failed" and no further frame). Ctrl-C, also during the connection attempts
// and a write that waits for the line, closes the window; so do the other
// signals of platform/interrupt.h, after which the program ends as the signal
// implies.
int TimesyncTool(std::string_view command_tail, const ToolServices& services,
                 const ClockWindowFactory& show_window);
