// The statements of the driver: INCLUDE and PASSW.
#include "compiler/codegen/driver_statements.h"

#include "compiler/codegen/instruction_table.h"
#include "compiler/state/compilation.h"
#include "compiler/source/file_names.h"
#include "compiler/statements/password.h"
#include "platform/file_system.h"

// PASSW string: the program password, upper-cased (as every word is) and
// padded with blanks to 8 characters.
void HandlePASSW(Compilation& c, const InstructionRow& row) {
  const StatementWords& w = c.stmt.words;
  if (w.Word2.empty() || w.Word2.size() > kPasswordLength || !w.Word3.empty()) {
    c.stmt.Effects.Fail(UsageMessage(row, "  "));  // two blanks before the comment in this one
    return;
  }
  std::string characters = w.Word2;
  characters.resize(kPasswordLength, ' ');
  c.stmt.Effects.Patch(PasswordPatch(characters));
}

// INCLUDE file: the following lines come from file.PRG in the working
// folder until its end. One level only: the reader holds one included file.
void HandleINCLUDE(Compilation& c, const InstructionRow& row) {
  const StatementWords& w = c.stmt.words;
  if (w.Word2.empty() || !w.Word3.empty()) {
    c.stmt.Effects.Fail(UsageMessage(row));
    return;
  }
  if (c.reading.IncludeActive) {
    c.stmt.Effects.FailFatally(kFatalNestedInclude);
    return;
  }
  const std::string name = w.Word2 + ".PRG";
  std::optional<IncludedFile> file;
  // A device name must never be opened: reading it could wait for input or
  // act on a port.
  if (!IsDeviceName(name) && name.find('\0') == std::string::npos) {
    if (std::optional<std::string> found = c.files.Locate(name)) {
      if (std::optional<std::string> text = c.files.ReadFile(*found)) file = IncludedFile{*found, std::move(*text)};
    }
  }
  if (!file) {
    c.stmt.Effects.Fail("Include file " + w.Word2 + ".PRG not found");
    return;
  }
  c.stmt.Effects.RequestInclude(std::move(*file));
  c.reading.IncludeName = w.Word2;
  c.reading.IncludeLineNo = 0;
  c.reading.IncludeActive = true;
  c.reading.IncludeHeadingArmed = true;
}
