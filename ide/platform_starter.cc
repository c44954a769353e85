#include "ide/platform_starter.h"

#include "platform/process.h"
#include "platform/working_directory.h"

void PlatformProgramStarter::SetWorkingFolder(const std::string& folder) {
  ChangeWorkingDirectory(folder);
}

void PlatformProgramStarter::Start(const ToolStart& start) {
  StartProgram(start.program, start.command_line, start.wait);
}

void PlatformProgramStarter::OpenDocument(const std::string& path) { ::OpenDocument(path); }
