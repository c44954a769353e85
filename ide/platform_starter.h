#pragma once
// The ProgramStarter of the running IDE, over the platform's process calls.
#include "ide/main_actions.h"

class PlatformProgramStarter : public ProgramStarter {
 public:
  void SetWorkingFolder(const std::string& folder) override;
  ProgramRun Start(const ToolStart& start) override;
  void OpenDocument(const std::string& path) override;
};
