#include "tools/run/run_tool.h"

#include "tools/serial/serial_link.h"
#include "tools/serial/tool_command_line.h"

int RunTool(std::string_view command_tail, const ToolServices& services) {
  std::optional<LinkSettings> settings = ParseOrShowUsage(command_tail, kRunTool, services);
  if (!settings) return 1;
  LogicLink link(services);
  if (!link.ConnectWithRetry(*settings)) {
    // Attempts cut short by a signal caught during an open.
    if (services.Interrupted()) services.EndInterrupted();
    return 1;
  }
  PortResult sent = link.SendToLogic(std::string_view(&kRunByte, 1));
  sent = Worse(sent, link.CloseLogicPort());
  // RUN has no window of its own to take Ctrl-C: it ends as the signal ends
  // a program everywhere else, once the port is given up.
  if (sent == PortResult::kInterrupted) services.EndInterrupted();
  return TransferExitCode(sent, services);
}
