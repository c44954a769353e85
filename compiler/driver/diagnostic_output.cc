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

constexpr size_t kHeldAtMost = 64 * 1024;

char* DiagnosticOutput::HeldRoomFor(size_t more) {
  if (HeldRoom - HeldSize < more) {
    HeldRoom = std::max(2 * HeldRoom, HeldSize + std::max(more, kHeldAtMost + 4096));
    auto room = std::make_unique_for_overwrite<char[]>(HeldRoom);
    if (HeldSize != 0) std::memcpy(room.get(), Held.get(), HeldSize);
    Held = std::move(room);
  }
  return Held.get() + HeldSize;
}

void DiagnosticOutput::Report(const DiagnosticView& d) {
  if (Sarif) {
    Log.Results.push_back(OwnedOf(d));
    return;
  }
  char* end = WriteDiagnosticLines(HeldRoomFor(DiagnosticLinesAtMost(d)), d);
  HeldSize = static_cast<size_t>(end - Held.get());
  if (d.Level != Severity::kWarning || HeldSize >= kHeldAtMost) Flush();
}

void DiagnosticOutput::ReportAlike(const DiagnosticView& model, std::span<const Alike> alike) {
  if (Sarif || model.Level != Severity::kWarning || !model.Notes.empty())
    return DiagnosticSink::ReportAlike(model, alike);
  const AlikeLines lines(model);
  for (const Alike& a : alike) {
    if (a.Line == 0 || a.Column == 0) {
      DiagnosticSink::ReportAlike(model, {&a, 1});
      continue;
    }
    HeldSize = static_cast<size_t>(lines.Write(HeldRoomFor(lines.AtMost(a)), a) - Held.get());
    if (HeldSize >= kHeldAtMost) Flush();
  }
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
