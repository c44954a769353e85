#include "platform/entry.h"
#include "platform/interrupt.h"
#include "tools/timesync/timesync_tool.h"

int ProgramMain(const ProgramCommand& command) {
  ToolServices services = SystemToolServices();
  int code = TimesyncTool(command.Tail, services, ShowClockWindow);
  // A hang-up or SIGTERM that closed the window still ends the program as
  // the signal does, now that the port is closed.
  EndIfTerminated();
  return code;
}
