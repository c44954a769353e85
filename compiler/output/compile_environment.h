#pragma once
// What one compile uses of the world: files, the progress window, the clock,
// message boxes and the report of errors and warnings. Tests replace every part.
#include <cstdint>
#include <functional>
#include <string>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/state/placed_statement.h"
#include "platform/local_clock.h"
#include "platform/message_box.h"

class FileSystem;
class ListingReader;
class ProgressWindow;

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
  // When set, receives the warnings in place of Report, as views valid for
  // the call: thousands of them then cost no record each.
  DiagnosticSink* WarningSink = nullptr;
  // Writes what `report` holds back of a burst of warnings; may be empty.
  std::function<void()> FlushReports;
  // Receives every statement after it was placed (for readers that follow
  // the compile, such as a simulator or an editor); may be null.
  StatementObserver* Observer = nullptr;
  // What the annotated listing read of the statements, when it is asked for:
  // the run puts it before Observer for the compile.
  const ListingReader* Listing = nullptr;
  // The name the program's own files are opened through, without extension;
  // empty: ProgramName. Differs once the run has moved into the program's folder.
  std::string ProgramPath;
  // Put before the names of opened source files in reports.
  std::string DisplayFolder;
};
