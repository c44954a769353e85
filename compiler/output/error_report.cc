#include "compiler/output/error_report.h"

#include "compiler/output/compile_environment.h"

namespace {
constexpr size_t kFlushSize = 1 << 16;
}

void ErrorReport::WriteErrorList(std::string_view text) {
  text_.append(text);
  if (ErrorFile && text_.size() - flushed_ >= kFlushSize) Flush();
}

void ErrorReport::Flush() {
  if (!ErrorFile) return;
  std::string_view pending = std::string_view(text_).substr(flushed_);
  if (!ErrorListFailed && !ErrorFile->Write(pending)) ErrorListFailed = true;
  flushed_ = text_.size();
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
  report.Env->messageBox("Error", text);
  return kCompileFailed;
}

CompileResult EndWithFatal(ErrorReport& report, int failure) { return EndWithFatal(report, FatalErrorText(failure)); }
