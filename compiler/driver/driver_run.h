#pragma once
// The driver's side of one compile: the source and the included file being
// read, the error list being written, and the failure numbers of the run.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "compiler/driver/compile_options.h"
#include "compiler/driver/source_lines.h"
#include "platform/file_system.h"

struct CompileEnvironment;

// The numbers shown as "Fatal Error (n)".
enum FatalFailure : int {
  kFatalNestedInclude = 1,
  kFatalErrorList = 2,    // the error list cannot be created or written
  kFatalObjectFile = 3,
  kFatalLabelFile = 4,
  kFatalListingFile = 5,
  kFatalSourceUnreadable = 6,  // the source exists but cannot be read
  kFatalInternal = 7,          // a failure the compile did not foresee
  kFatalToolFile = 8,          // a file of the tool options (--hex, ...)
};

struct DriverRun {
  // Without an environment (tests of single statements) nothing is written:
  // the error list's text collects in ErrorListText().
  explicit DriverRun(CompileEnvironment* environment = nullptr) : env(environment) {}

  CompileEnvironment* env;
  std::unique_ptr<OutputFile> errorFile;
  bool errorListFailed = false;

  SourceLines main, include;
  std::string mainFile, includeFile;  // as opened

  int fatal = 0;  // FatalFailure raised by a statement; ends the run

  // User instruction bodies by name (nullopt: no such file), probed once.
  std::unordered_map<std::string, std::optional<std::string>> userInstructions;

  // Appends to the error list; written out in large pieces. The whole text
  // is kept, so that the list can be written again after a late failure.
  void WriteErrorList(std::string_view text);
  // Writes out what is pending and closes the list; false if anything was lost.
  bool CloseErrorList();
  // Everything written to the list so far.
  const std::string& ErrorListText() const { return text_; }
  // Forgets the text past `size` (only once the list is closed).
  void TruncateErrorList(size_t size) { text_.resize(size); }

 private:
  void Flush();
  std::string text_;
  size_t flushed_ = 0;  // how much of text_ has gone to the file
};

// "Fatal Error (n)".
std::string FatalErrorText(int failure);

// Ends the run on a fatal failure: closes the error list (what was written
// stays) and shows `text` in a box.
CompileResult EndWithFatal(DriverRun& run, const std::string& text);
// The same with "Fatal Error (n)" for `failure`.
CompileResult EndWithFatal(DriverRun& run, int failure);
