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
    : sarif_(tool.Format == DiagnosticsFormat::kSarif),
      check_(tool.Check),
      boxesShareIt_(boxes_share_it),
      write_(std::move(write)) {
  log_.ToolName = "compile";
  log_.FullName = kCompilerBanner;
  log_.Version = BuildVersion();
}

void DiagnosticOutput::Report(const Diagnostic& d) {
  constexpr size_t kHeldAtMost = 64 * 1024;
  if (d.Level == Severity::kError) reportedError_ = true;
  if (sarif_) {
    log_.Results.push_back(d);
    return;
  }
  held_ += DiagnosticLines(d);
  if (d.Level != Severity::kWarning || held_.size() >= kHeldAtMost) Flush();
}

void DiagnosticOutput::Flush() {
  if (held_.empty()) return;
  write_(held_);
  held_.clear();
}

bool DiagnosticOutput::TakeBox(const std::string& text) {
  Flush();
  if (sarif_) log_.Notifications.push_back(text);
  else if (check_ && !IsErrorSummary(text)) write_("compile: error: " + text + "\n");
  if (check_) return false;
  return !(sarif_ && boxesShareIt_);
}

void DiagnosticOutput::Finish(int exit_code) {
  Flush();
  if (!sarif_) return;
  log_.ExitCode = exit_code;
  log_.Successful = exit_code == kCompileOk || (exit_code == kCompileFailed && reportedError_);
  write_(SarifLog(log_));
}
