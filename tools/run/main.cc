#include "platform/entry.h"
#include "tools/run/run_tool.h"

int ProgramMain(const std::string& command_tail) {
  ToolServices services = SystemToolServices();
  return RunTool(command_tail, services);
}
