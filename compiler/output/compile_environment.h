#pragma once
// What one compile uses of the world: files, the progress window, the clock,
// message boxes and the report of errors and warnings. Tests replace every part.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/state/statement_effects.h"
#include "platform/local_clock.h"
#include "platform/message_box.h"

class FileSystem;
class ProgressWindow;

// One statement as the loop concluded it: where it stands, its line, where
// its code went and what it recorded. Views and the record are valid only
// during the call.
struct PlacedStatement {
  SourcePosition At;
  std::string_view Line;
  uint32_t Address = 0;  // of its code; the next free address when it has none
  uint32_t Length = 0;   // 0: no code (a remark, a declaration, an error)
  const StatementEffects& Effects;
  std::span<const uint8_t> Code;  // its bytes as placed in the image
};

struct CompileEnvironment {
  CompileEnvironment(FileSystem& file_system, ProgressWindow& window)
      : Files(file_system), Progress(window) {}

  FileSystem& Files;
  ProgressWindow& Progress;
  std::function<LocalTime()> Clock = ReadLocalTime;  // the time of the error-list heading
  std::function<void(const std::string& caption, const std::string& text)> MessageBox_ = ShowMessageBox;
  // Receives every error and warning with the place in the source that
  // holds it; may be empty.
  std::function<void(const Diagnostic&)> Report;
  // Writes what `report` holds back of a burst of warnings; may be empty.
  std::function<void()> FlushReports;
  // Receives every statement after it was placed (for readers that follow
  // the compile, such as a simulator); may be empty.
  std::function<void(const PlacedStatement&)> StatementPlaced;
  // The name the program's own files are opened through, without extension;
  // empty: ProgramName. Differs once the run has moved into the program's folder.
  std::string ProgramPath;
  // Put before the names of opened source files in reports.
  std::string DisplayFolder;
};
