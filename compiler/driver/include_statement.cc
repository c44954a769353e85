// INCLUDE file: the following lines come from file.PRG in the working
// folder until its end. One level only: the reader holds one included file.
#include "compiler/codegen/handlers.h"
#include "compiler/driver/compilation.h"
#include "compiler/driver/dispatch.h"
#include "compiler/driver/driver_run.h"
#include "platform/file_system.h"

void HandleINCLUDE(Compilation& c, const InstructionRow& row) {
  const StatementWords& w = c.stmt.words;
  if (w.Word2.empty() || !w.Word3.empty()) {
    c.stmt.ErrorText = UsageMessage(row);
    return;
  }
  if (c.reading.IncludeActive) {
    if (c.run) c.run->fatal = kFatalNestedInclude;
    return;
  }
  const std::string name = w.Word2 + ".PRG";
  std::optional<std::string> text;
  // A device name must never be opened: reading it could wait for input or
  // act on a port.
  if (!IsDeviceName(name) && name.find('\0') == std::string::npos) {
    if (std::optional<std::string> found = c.files.Locate(name)) {
      text = c.files.ReadFile(*found);
      if (text && c.run) c.run->includeFile = *found;
    }
  }
  if (!text) {
    c.stmt.ErrorText = "Include file " + w.Word2 + ".PRG not found";
    return;
  }
  if (c.run) c.run->include = SourceLines(std::move(*text));
  c.reading.IncludeName = w.Word2;
  c.reading.IncludeLineNo = 0;
  c.reading.IncludeActive = true;
  c.reading.IncludeHeadingArmed = true;
}
