#include "compiler/output/error_report.h"

#include "compiler/output/compile_environment.h"

namespace {
constexpr size_t kFlushSize = 1 << 16;
}

void ErrorReport::WriteErrorList(std::string_view text) {
  Text.append(text);
  if (ErrorFile && Text.size() - Flushed >= kFlushSize) Flush();
}

void ErrorReport::Flush() {
  if (!ErrorFile) return;
  std::string_view pending = std::string_view(Text).substr(Flushed);
  if (!ErrorListFailed && !ErrorFile->Write(pending)) ErrorListFailed = true;
  Flushed = Text.size();
}

bool ErrorReport::CloseErrorList() {
  if (!ErrorFile) return !ErrorListFailed;
  Flush();
  if (!ErrorFile->Close()) ErrorListFailed = true;
  ErrorFile.reset();
  return !ErrorListFailed;
}

std::string FatalErrorText(int failure) { return "Fatal Error (" + std::to_string(failure) + ")"; }

CompileResult EndWithFatal(ErrorReport& report, const std::string& text) {
  report.CloseErrorList();
  report.Env->MessageBox_("Error", text);
  return kCompileFailed;
}

CompileResult EndWithFatal(ErrorReport& report, int failure) {
  return EndWithFatal(report, FatalErrorText(failure));
}
