#include "platform/entry.h"
#include "tools/stopping/stopping_tool.h"

int ProgramMain(const std::string& command_tail) {
  ToolServices services = SystemToolServices();
  return StoppingTool(command_tail, services, ShowStopWindow);
}
