#pragma once
// Diagnostics as one SARIF 2.1.0 log: one run of the compiler, with a rule
// for each warning (the warning's name is its id) and for each kind of
// error, each diagnostic a result at its place, and the texts the run would
// show in message boxes as notifications of the invocation.
#include <string>
#include <vector>

#include "compiler/diagnostics/diagnostic.h"

struct SarifNotification {
  Severity Level = Severity::kError;
  std::string Text;
};

struct SarifRun {
  std::string ToolName;         // "compile"
  std::string FullName;         // the banner
  std::string Version;          // the release ("6.0")
  std::string SemanticVersion;  // the release and the build ("6.0.0+4a6227722e84")
  std::string InformationUri;   // where the tool is described
  // The folder the run was started in, as an absolute path: relative file
  // names of the results are relative to it. Empty: not known.
  std::string StartFolder;
  std::vector<Diagnostic> Results;
  std::vector<SarifNotification> Notifications;  // the texts of the run's message boxes
  int ExitCode = 0;
  // The compiler ran to its end (a program with errors included); false
  // after a fatal failure, a usage error or an abandoned run.
  bool Successful = true;
};

// The whole log, ended by "\n".
std::string SarifLog(const SarifRun& run);
