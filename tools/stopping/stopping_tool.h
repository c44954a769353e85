#pragma once
// STOPPING stops the logic: it repeats the stop byte 01 every 100 ms while its
// window asks the user to power-cycle the logic, until the user confirms.
#include <functional>
#include <memory>
#include <string_view>

#include "tools/serial/tool_services.h"
#include "tools/stopping/stop_window.h"

constexpr char kStopByte = 0x01;
constexpr int kStopRepeatMs = 100;

using StopWindowFactory = std::function<std::unique_ptr<StopWindow>()>;

// Exit code: 0 once the user confirmed and the port was closed; 1 on a usage
// error, when the port is not available (then no window is shown), or when
// no stop byte at all could be written. Ctrl-C, also during a write that
// waits for the line, confirms; so do the other signals of
// platform/interrupt.h, after which the program ends as the signal implies.
int StoppingTool(std::string_view command_tail, const ToolServices& services,
                 const StopWindowFactory& show_window);
