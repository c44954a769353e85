#include "platform/entry.h"
#include "tools/timesync/timesync_tool.h"

int ProgramMain(const std::string& command_tail) {
  ToolServices services = SystemToolServices();
  return TimesyncTool(command_tail, services, ShowClockWindow);
}
