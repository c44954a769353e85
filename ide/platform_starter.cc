#include "ide/platform_starter.h"

#include "platform/process.h"
#include "platform/working_directory.h"

void PlatformProgramStarter::SetWorkingFolder(const std::string& folder) { ChangeWorkingDirectory(folder); }

ProgramRun PlatformProgramStarter::Start(const ToolStart& start) {
  return StartProgram(UnquotedPath(start.Program), start.CommandLine, start.Wait);
}

void PlatformProgramStarter::OpenDocument(const std::string& path) { ::OpenDocument(path); }
