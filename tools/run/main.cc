#include "platform/entry.h"
#include "platform/interrupt.h"
#include "tools/run/run_tool.h"

int ProgramMain(const ProgramCommand& command) {
  ToolServices services = SystemToolServices();
  int code = RunTool(command.Tail, services);
  // A hang-up or SIGTERM that came once the byte was out still ends the
  // program as the signal does.
  EndIfTerminated();
  return code;
}
