#pragma once
// Diagnostics as one SARIF 2.1.0 log: one run of the compiler, the warnings
// as its rules (the warning's name is the rule id), each diagnostic a
// result at its place, and the texts the run would show in message boxes as
// notifications of the invocation.
#include <string>
#include <vector>

#include "compiler/diagnostics/diagnostic.h"

struct SarifRun {
  std::string ToolName;  // "compile"
  std::string FullName;  // the banner
  std::string Version;   // the build's version
  std::vector<Diagnostic> Results;
  std::vector<std::string> Notifications;  // the texts of the run's message boxes
  int ExitCode = 0;
  // The compiler ran to its end (a program with errors included); false
  // after a fatal failure, a usage error or an abandoned run.
  bool Successful = true;
};

// The whole log, ended by "\n".
std::string SarifLog(const SarifRun& run);
