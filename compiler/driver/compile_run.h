#pragma once
// The whole run of `compile`: command line, working folder, progress window,
// the compile of the chosen model, and the exit code.
#include <cstdint>
#include <functional>
#include <string>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/driver/compile_options.h"
#include "platform/local_clock.h"
#include "platform/message_box.h"

class FileSystem;
class ProgressWindow;

// What one compile uses of the world. Tests replace every part.
struct CompileEnvironment {
  CompileEnvironment(FileSystem& file_system, ProgressWindow& window) : files(file_system), progress(window) {}

  FileSystem& files;
  ProgressWindow& progress;
  std::function<LocalTime()> clock = ReadLocalTime;  // the time of the error-list heading
  std::function<void(const std::string& caption, const std::string& text)> messageBox = ShowMessageBox;
  // Receives every error and warning with the place in the source that
  // holds it; may be empty.
  std::function<void(const Diagnostic&)> report;
  // The name the program's own files are opened through, without extension;
  // empty: ProgramName. Differs once the run has moved into the program's folder.
  std::string programPath;
  // Put before the names of opened source files in reports.
  std::string displayFolder;
};

// The compile of one program, for the flat and the banked model alike:
// 0 without errors and with every output file written, 2 when the progress
// window was closed, 3 after errors or a fatal failure (a box was shown).
CompileResult RunCompile(const CompileOptions& options, CompileEnvironment& env);

int CompilerMain(const std::string& command_tail, FileSystem& files);
