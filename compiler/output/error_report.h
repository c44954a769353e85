#pragma once
// The error list of one run as it is written, the echo of each recorded
// error, and the end of a run on a fatal failure.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "compiler/model/compile_options.h"
#include "platform/file_system.h"

struct CompileEnvironment;

class ErrorReport {
 public:
  // Without an environment (tests of single steps) nothing is written or
  // echoed: the error list's text collects in ErrorListText().
  explicit ErrorReport(const CompileEnvironment* environment = nullptr) : Env(environment) {}

  const CompileEnvironment* Env;
  std::unique_ptr<OutputFile> ErrorFile;
  bool ErrorListFailed = false;
  std::string MainFile, IncludeFile;  // the source files as opened, for the echo

  // The first INCLUDE of each file that was read, by the file as reports
  // name it: so that an error found later at a place in an included file is
  // listed as the list numbers that file.
  struct Included {
    std::string Name;  // the INCLUDE operand
    uint32_t MainLine = 0;
  };
  std::unordered_map<std::string, Included> Includes;
  const Included* LastHeading = nullptr;  // the include heading the list ends under

  // Appends to the error list; written out in large pieces. The whole text
  // is kept, so that the list can be written again after a late failure.
  void WriteErrorList(std::string_view text);
  // Writes out what is pending and closes the list; false if anything was lost.
  bool CloseErrorList();
  // Everything written to the list so far.
  const std::string& ErrorListText() const { return Text; }
  // Forgets the text past `size` (only once the list is closed).
  void TruncateErrorList(size_t size) { Text.resize(size); }

 private:
  void Flush();
  std::string Text;
  size_t Flushed = 0;  // how much of Text has gone to the file
};

// "Fatal Error (n)".
std::string FatalErrorText(int failure);

// Ends the run on a fatal failure: closes the error list (what was written
// stays) and shows `text` in a box.
CompileResult EndWithFatal(ErrorReport& report, const std::string& text);
// The same with "Fatal Error (n)" for `failure`.
CompileResult EndWithFatal(ErrorReport& report, int failure);
