#pragma once
// Where the diagnostics of one run go, by the tool options: text lines as
// they come, or one SARIF log when the run ends; and what becomes of the
// run's message boxes when a box cannot or must not be shown.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/diagnostics/sarif_log.h"
#include "compiler/model/compile_options.h"

// The message boxes of a run: those of the compile (its summary or a fatal
// failure) and the usage box of a bad command line.
enum class BoxKind { kRun, kUsage };

// True for the box that sums up a run's errors ("Found N. 3 errors: ..."),
// which only repeats what the diagnostics said.
bool IsErrorSummary(const std::string& text);

class DiagnosticOutput : public DiagnosticSink {
 public:
  // `write` puts text on the standard error; `boxes_share_it`: the platform
  // shows message boxes there too, so a SARIF log must take them in.
  // `start_folder`: where the run was started, the base of relative names.
  DiagnosticOutput(const ToolOptions& tool, std::function<void(std::string_view)> write, bool boxes_share_it,
                   std::string start_folder = {});

  // Warnings come in a burst at the end of a compile: their lines are held
  // and written together by Flush, by the next other diagnostic or box, or
  // once they fill 64 KiB, so that each costs no write of its own.
  void Report(const Diagnostic& d);
  // The same for a view: its lines are written from it, and only a log keeps a record.
  void Report(const DiagnosticView& d) override;
  void ReportAlike(const DiagnosticView& model, std::span<const Alike> alike) override;
  void Flush();
  // A message box of the run: true when it is to be shown as a box. A box
  // that says why the run failed is also an error line ("compile: error:
  // TEXT"), or in a log a notification of level error, never a result.
  bool TakeBox(const std::string& text, BoxKind kind = BoxKind::kRun);
  // What was wrong with the command line ("unknown option '--hexx'"),
  // beside the usage box.
  void ReportUsage(const std::string& message);
  // Writes what is still held (the SARIF log) for a run that ended with `exit_code`.
  void Finish(int exit_code);

 private:
  bool Sarif, Check, BoxesShareIt;
  std::function<void(std::string_view)> Write;
  SarifRun Log;
  bool Failed = false;  // a box said why the run failed
  // Warning lines not yet written: HeldSize bytes of HeldRoom, written in
  // place, as a string would first fill them.
  char* HeldRoomFor(size_t more);  // where `more` bytes can go at the end
  std::unique_ptr<char[]> Held;
  size_t HeldSize = 0, HeldRoom = 0;
};
