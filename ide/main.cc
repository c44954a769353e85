// TAVROW32: the check of the INI file, then the main window.
#include "ide/ide_state.h"
#include "ide/ide_windows.h"
#include "ide/platform_starter.h"
#include "platform/entry.h"
#include "platform/file_system.h"
#include "platform/working_directory.h"

int ProgramMain(const ProgramCommand&) {
  Ide ide{RealFileSystem(), WindowsIdeUi(), "", ""};
  if (!StartupCheck(ide, CurrentWorkingDirectory())) return 1;
  PlatformProgramStarter starter;
  RunMainWindow(ide, starter);
  return 0;
}
