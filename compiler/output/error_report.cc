#include "compiler/output/error_report.h"

#include "compiler/output/compile_environment.h"

namespace {
constexpr size_t kFlushSize = 1 << 16;
}

void ErrorReport::WriteErrorList(std::string_view text) {
  text_.append(text);
  if (errorFile && text_.size() - flushed_ >= kFlushSize) Flush();
}

void ErrorReport::Flush() {
  if (!errorFile) return;
  std::string_view pending = std::string_view(text_).substr(flushed_);
  if (!errorListFailed && !errorFile->Write(pending)) errorListFailed = true;
  flushed_ = text_.size();
}

bool ErrorReport::CloseErrorList() {
  if (!errorFile) return !errorListFailed;
  Flush();
  if (!errorFile->Close()) errorListFailed = true;
  errorFile.reset();
  return !errorListFailed;
}

std::string FatalErrorText(int failure) { return "Fatal Error (" + std::to_string(failure) + ")"; }

CompileResult EndWithFatal(ErrorReport& report, const std::string& text) {
  report.CloseErrorList();
  report.env->messageBox("Error", text);
  return kCompileFailed;
}

CompileResult EndWithFatal(ErrorReport& report, int failure) { return EndWithFatal(report, FatalErrorText(failure)); }
