#include "tools/stopping/stopping_tool.h"

#include "tools/serial/serial_link.h"
#include "tools/serial/tool_command_line.h"

int StoppingTool(std::string_view command_tail, const ToolServices& services,
                 const StopWindowFactory& show_window) {
  std::optional<LinkSettings> settings = ParseOrShowUsage(command_tail, kStoppingTool, services);
  if (!settings) return 1;
  LogicLink link(services);
  if (!link.ConnectWithRetry(*settings)) return 1;
  std::unique_ptr<StopWindow> window = show_window();
  // Repeated for as long as the user takes, so that the byte is on the line
  // whenever the logic comes back on. A failed write does not end the loop:
  // the user is busy at the logic, and only the window ends it.
  bool any_sent = false;
  do {
    PortResult sent = link.SendToLogic(std::string_view(&kStopByte, 1));
    if (sent == PortResult::kInterrupted) break;  // as the window takes Ctrl-C
    any_sent = any_sent || sent == PortResult::kDone;
    services.SleepMs(kStopRepeatMs);
    window->Pump();
  } while (!window->StopConfirmed());
  link.CloseLogicPort();
  return any_sent || services.Interrupted() ? 0 : 1;
}
