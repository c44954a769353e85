#include "compiler/driver/driver_run.h"

#include "compiler/driver/compile_run.h"

namespace {
constexpr size_t kFlushSize = 1 << 16;
}

void DriverRun::WriteErrorList(std::string_view text) {
  text_.append(text);
  if (errorFile && text_.size() - flushed_ >= kFlushSize) Flush();
}

void DriverRun::Flush() {
  if (!errorFile) return;
  std::string_view pending = std::string_view(text_).substr(flushed_);
  if (!errorListFailed && !errorFile->Write(pending)) errorListFailed = true;
  flushed_ = text_.size();
}

bool DriverRun::CloseErrorList() {
  if (!errorFile) return !errorListFailed;
  Flush();
  if (!errorFile->Close()) errorListFailed = true;
  errorFile.reset();
  return !errorListFailed;
}

std::string FatalErrorText(int failure) { return "Fatal Error (" + std::to_string(failure) + ")"; }

CompileResult EndWithFatal(DriverRun& run, const std::string& text) {
  run.CloseErrorList();
  run.env->messageBox("Error", text);
  return kCompileFailed;
}

CompileResult EndWithFatal(DriverRun& run, int failure) { return EndWithFatal(run, FatalErrorText(failure)); }
