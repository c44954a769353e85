#include "compiler/driver/diagnostic_output.h"

#include <algorithm>
#include <cstring>

#include "compiler/diagnostics/diagnostic_text.h"
#include "compiler/driver/build_version.h"

namespace {

// The summary of a run that writes no file does not point at the error list.
std::string WithoutErrorFile(const std::string& text) {
  return text.substr(0, text.find(": view error file "));
}

}  // namespace

DiagnosticOutput::DiagnosticOutput(const ToolOptions& tool, std::function<void(std::string_view)> write,
                                   bool boxes_share_it, std::string start_folder)
    : Sarif(tool.Format == DiagnosticsFormat::kSarif),
      Check(tool.Check),
      BoxesShareIt(boxes_share_it),
      Write(std::move(write)) {
  Log.ToolName = "compile";
  Log.FullName = kCompilerBanner;
  // The release is the banner's; the build's commit goes with it.
  const std::string_view banner = kCompilerBanner;
  Log.Version = banner.substr(banner.rfind(' ') + 1);
  Log.SemanticVersion = Log.Version + ".0+" + BuildVersion();
  Log.InformationUri = InformationUri();
  Log.StartFolder = std::move(start_folder);
}

void DiagnosticOutput::Report(const Diagnostic& d) {
  if (Sarif) Log.Results.push_back(d);
  else Report(ViewOf(d));
}

void DiagnosticOutput::Report(const DiagnosticView& d) {
  constexpr size_t kHeldAtMost = 64 * 1024;
  if (Sarif) {
    Log.Results.push_back(OwnedOf(d));
    return;
  }
  const size_t most = DiagnosticLinesAtMost(d);
  if (HeldRoom - HeldSize < most) {
    HeldRoom = std::max(2 * HeldRoom, HeldSize + std::max(most, kHeldAtMost + 4096));
    auto room = std::make_unique_for_overwrite<char[]>(HeldRoom);
    if (HeldSize != 0) std::memcpy(room.get(), Held.get(), HeldSize);
    Held = std::move(room);
  }
  HeldSize = static_cast<size_t>(WriteDiagnosticLines(Held.get() + HeldSize, d) - Held.get());
  if (d.Level != Severity::kWarning || HeldSize >= kHeldAtMost) Flush();
}

void DiagnosticOutput::Flush() {
  if (HeldSize == 0) return;
  Write(std::string_view(Held.get(), HeldSize));
  HeldSize = 0;
}

bool IsErrorSummary(const std::string& text) { return text.starts_with("Found N. "); }

bool DiagnosticOutput::TakeBox(const std::string& text, BoxKind kind) {
  Flush();
  const bool summary = kind == BoxKind::kRun && IsErrorSummary(text);
  if (!summary) Failed = true;
  if (Sarif) {
    Log.Notifications.push_back(
        {summary ? Severity::kNote : Severity::kError, Check ? WithoutErrorFile(text) : text});
  } else if (!summary && (Check || kind == BoxKind::kRun)) {
    Write("compile: error: " + text + "\n");
  }
  if (Check) return false;
  return !(Sarif && BoxesShareIt);
}

void DiagnosticOutput::ReportUsage(const std::string& message) {
  if (Sarif) Log.Notifications.push_back({Severity::kError, message});
  else Write("compile: " + message + "\n");
}

void DiagnosticOutput::Finish(int exit_code) {
  Flush();
  if (!Sarif) return;
  Log.ExitCode = exit_code;
  Log.Successful = !Failed && (exit_code == kCompileOk || exit_code == kCompileFailed);
  Write(SarifLog(Log));
}
