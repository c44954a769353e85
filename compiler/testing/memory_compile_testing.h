#pragma once
// The whole run of one compile in memory: the sources are put in a
// MemoryFileSystem, the progress window is silent, the clock stands still,
// message boxes and echoed errors are collected, and the exit code, the
// error list and the object image come back.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compiler/driver/compile_loop.h"
#include "compiler/model/compile_options.h"
#include "compiler/output/compile_environment.h"
#include "platform/local_clock.h"
#include "platform/memory_file_system.h"
#include "platform/progress_window.h"

namespace memory_compile_testing {

// The time every error-list heading shows: 03-07-2026 09:05:04.
inline LocalTime FixedTime() {
  LocalTime t;
  t.Year = 2026, t.Month = 3, t.Day = 7, t.Hour = 9, t.Minute = 5, t.Second = 4;
  return t;
}

struct ShownBox {
  std::string Caption, Text;
};

struct EchoedError {
  std::string File;
  uint32_t Line = 0;
  std::string Text;
  uint32_t Column = 0;
};

struct CompileOutput {
  int ExitCode = -1;
  std::string Err;           // PROGRAM.ERR; empty when none was written
  std::vector<uint8_t> Obj;  // PROGRAM.OBJ; empty when none was written
  std::vector<ShownBox> Boxes;
  std::vector<EchoedError> Echoes;      // the errors reported
  std::vector<Diagnostic> Diagnostics;  // everything reported, warnings too
};

// Compiles `options.ProgramName` from `files`. `window` replaces the silent
// progress window; `adjust` may change the environment last; `through` is
// the file system the compile goes through when it is not `files` itself
// (a wrapper that counts or fails operations on `files`).
inline CompileOutput CompileInMemory(MemoryFileSystem& files, const CompileOptions& options,
                                     ProgressWindow* window = nullptr,
                                     const std::function<void(CompileEnvironment&)>& adjust = {},
                                     FileSystem* through = nullptr) {
  std::unique_ptr<ProgressWindow> silent;
  if (!window) {
    silent = OpenSilentProgressWindow();
    window = silent.get();
  }
  CompileOutput out;
  CompileEnvironment env(through ? *through : files, *window);
  env.Clock = FixedTime;
  env.MessageBox_ = [&out](const std::string& caption, const std::string& text) {
    out.Boxes.push_back({caption, text});
  };
  env.Report = [&out](const Diagnostic& d) {
    out.Diagnostics.push_back(d);
    if (d.Level == Severity::kError)
      out.Echoes.push_back({d.Place.File, d.Place.Line, d.Text, d.Place.Column});
  };
  if (adjust) adjust(env);
  out.ExitCode = RunCompile(options, env);
  out.Err = files.Contents(options.ProgramName + ".ERR").value_or("");
  const std::string obj = files.Contents(options.ProgramName + ".OBJ").value_or("");
  out.Obj.assign(obj.begin(), obj.end());
  return out;
}

}  // namespace memory_compile_testing
