#include "compiler/driver/dispatch.h"

#include "compiler/codegen/instruction_table.h"
#include "compiler/source/file_names.h"
#include "compiler/state/compilation.h"
#include "compiler/statements/declarations.h"
#include "compiler/statements/messages.h"
#include "compiler/statements/user_instruction.h"
#include "platform/file_system.h"

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::optional<std::string> ReadUserInstruction(FileSystem& files, const std::string& word) {
  if (!MayNameUserInstruction(word)) return std::nullopt;
  std::optional<std::string> found = files.Locate(word + ".IOF");
  if (!found) return std::nullopt;
  return files.ReadFile(*found);
}

// The body of the user instruction `word`, probed once per compile.
const std::optional<std::string>& UserInstructionBody(Compilation& c, std::string_view mnemonic) {
  const std::string word(mnemonic);
  auto it = c.UserInstructions.find(word);
  if (it == c.UserInstructions.end())
    it = c.UserInstructions.emplace(word, ReadUserInstruction(c.Files, word)).first;
  return it->second;
}

}  // namespace

void DispatchDeclaration(Compilation& c) {
  const StatementWords& w = c.Stmt.Words;
  if (w.Word1[0] == '"') {
    DeclareText(c);
  } else if (w.Word2 == "=") {
    DeclareOperandLabel(c);
  } else if (w.Word1.size() <= 33 && w.Word1.back() == ':' && w.Word2.empty()) {
    DeclareProgramLabel(c);
  } else if (c.Options.Terminal && IsMessageNumber(c, w.Word1) && StartsWith(w.Word2, ">")) {
    DeclareMessage(c);
  } else if (const auto& body = UserInstructionBody(c, w.Word1)) {
    CompileUserInstruction(c, *body);
  } else {
    c.Stmt.Effects.Fail("Instruction not valid");
  }
}

// The ZRV rows exist only in models that know them; elsewhere the word is
// an ordinary unrecognised first word.
void DispatchVariantRow(Compilation& c, const InstructionRow& row) {
  if (!c.Model.HasZrvInstructions()) return DispatchDeclaration(c);
  c.Stmt.Row = &row;
  if (row.Variant_ == Variant::kNotZrv && c.Options.ZrvLogic) {
    c.Stmt.Effects.Fail("Instruction not valid for ZRV logic");
  } else if (row.Variant_ == Variant::kZrvOnly && !c.Options.ZrvLogic) {
    c.Stmt.Effects.Fail("Instruction valid only for ZRV logic");
  } else {
    row.Handler_(c, row);
  }
}
