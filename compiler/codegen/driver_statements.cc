// The statements of the driver: INCLUDE and PASSW.
#include "compiler/codegen/driver_statements.h"

#include "compiler/codegen/instruction_table.h"
#include "compiler/source/file_names.h"
#include "compiler/state/compilation.h"
#include "compiler/statements/password.h"
#include "platform/file_system.h"

// PASSW string: the program password, upper-cased (as every word is) and
// padded with blanks to 8 characters.
void HandlePASSW(Compilation& c, const InstructionRow& row) {
  const StatementWords& w = c.Stmt.Words;
  if (w.Word2.empty() || w.Word2.size() > kPasswordLength || !w.Word3.empty()) {
    c.Stmt.Effects.Fail(UsageMessage(row, "  "));  // two blanks before the comment in this one
    return;
  }
  std::string characters(w.Word2);
  characters.resize(kPasswordLength, ' ');
  c.Stmt.Effects.Patch(PasswordPatch(characters));
}

// INCLUDE file: the following lines come from file.PRG in the working
// folder until its end. One level only: the reader holds one included file.
void HandleINCLUDE(Compilation& c, const InstructionRow& row) {
  const StatementWords& w = c.Stmt.Words;
  if (w.Word2.empty() || !w.Word3.empty()) {
    c.Stmt.Effects.Fail(UsageMessage(row));
    return;
  }
  if (c.Reading.IncludeActive) {
    c.Stmt.Effects.FailFatally(kFatalNestedInclude);
    return;
  }
  const std::string name = std::string(w.Word2) + ".PRG";
  std::optional<IncludedFile> file;
  // A device name must never be opened: reading it could wait for input or
  // act on a port.
  if (!IsDeviceName(name) && name.find('\0') == std::string::npos) {
    if (std::optional<std::string> found = c.Files.Locate(name)) {
      if (std::optional<std::string> text = c.Files.ReadFile(*found))
        file = IncludedFile{*found, std::move(*text)};
    }
  }
  if (!file) {
    c.Stmt.Effects.Fail("Include file " + std::string(w.Word2) + ".PRG not found");
    return;
  }
  c.Stmt.Effects.RequestInclude(std::move(*file));
  c.Reading.IncludeName = w.Word2;
  c.Reading.IncludeLineNo = 0;
  c.Reading.IncludeActive = true;
  c.Reading.IncludeHeadingArmed = true;
}
