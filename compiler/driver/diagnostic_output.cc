#include "compiler/driver/diagnostic_output.h"

#include "compiler/diagnostics/diagnostic_text.h"
#include "compiler/driver/build_version.h"

namespace {

// The box that closes a compile with errors sums up what the diagnostics
// already said.
bool IsErrorSummary(const std::string& text) { return text.starts_with("Found N. "); }

}  // namespace

DiagnosticOutput::DiagnosticOutput(const ToolOptions& tool, std::function<void(std::string_view)> write,
                                   bool boxes_share_it)
    : Sarif(tool.Format == DiagnosticsFormat::kSarif),
      Check(tool.Check),
      BoxesShareIt(boxes_share_it),
      Write(std::move(write)) {
  Log.ToolName = "compile";
  Log.FullName = kCompilerBanner;
  Log.Version = BuildVersion();
}

void DiagnosticOutput::Report(const Diagnostic& d) {
  constexpr size_t kHeldAtMost = 64 * 1024;
  if (d.Level == Severity::kError) ReportedError = true;
  if (Sarif) {
    Log.Results.push_back(d);
    return;
  }
  Held += DiagnosticLines(d);
  if (d.Level != Severity::kWarning || Held.size() >= kHeldAtMost) Flush();
}

void DiagnosticOutput::Flush() {
  if (Held.empty()) return;
  Write(Held);
  Held.clear();
}

bool DiagnosticOutput::TakeBox(const std::string& text) {
  Flush();
  if (Sarif) Log.Notifications.push_back(text);
  else if (Check && !IsErrorSummary(text)) Write("compile: error: " + text + "\n");
  if (Check) return false;
  return !(Sarif && BoxesShareIt);
}

void DiagnosticOutput::Finish(int exit_code) {
  Flush();
  if (!Sarif) return;
  Log.ExitCode = exit_code;
  Log.Successful = exit_code == kCompileOk || (exit_code == kCompileFailed && ReportedError);
  Write(SarifLog(Log));
}
