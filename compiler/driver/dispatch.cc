#include "compiler/driver/dispatch.h"

#include "compiler/codegen/instruction_table.h"
#include "compiler/driver/compilation.h"
#include "compiler/driver/declarations.h"
#include "compiler/driver/driver_run.h"
#include "platform/file_system.h"

namespace {

// Longest word probed as a file name; longer ones cannot name a file.
constexpr size_t kMaxFileWord = 200;

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The ZRV rows exist only in models that know them; elsewhere the word is
// an ordinary unrecognised first word.
const InstructionRow* FindRow(const Compilation& c, std::string_view word) {
  const InstructionRow* row = FindInstruction(word);
  if (row && row->variant != Variant::kAll && !c.model.HasZrvInstructions()) return nullptr;
  return row;
}

std::optional<std::string> ReadUserInstruction(FileSystem& files, const std::string& word) {
  if (!MayNameUserInstruction(word)) return std::nullopt;
  std::optional<std::string> found = files.Locate(word + ".IOF");
  if (!found) return std::nullopt;
  return files.ReadFile(*found);
}

// The body of the user instruction `word`, probed once per compile.
const std::optional<std::string>& UserInstructionBody(Compilation& c, const std::string& word) {
  static std::optional<std::string> uncached;
  if (!c.run) return uncached = ReadUserInstruction(c.files, word);
  auto it = c.run->userInstructions.find(word);
  if (it == c.run->userInstructions.end())
    it = c.run->userInstructions.emplace(word, ReadUserInstruction(c.files, word)).first;
  return it->second;
}

void DispatchDeclaration(Compilation& c) {
  const StatementWords& w = c.stmt.words;
  if (w.Word1[0] == '"') {
    DeclareText(c);
  } else if (w.Word2 == "=") {
    DeclareOperandLabel(c);
  } else if (w.Word1.size() <= 33 && w.Word1.back() == ':' && w.Word2.empty()) {
    DeclareProgramLabel(c);
  } else if (c.options.Terminal && IsMessageNumber(c, w.Word1) && StartsWith(w.Word2, ">")) {
    DeclareMessage(c);
  } else if (const auto& body = UserInstructionBody(c, w.Word1)) {
    CompileUserInstruction(c, *body);
  } else {
    c.stmt.ErrorText = "Instruction not valid";
  }
}

}  // namespace

bool IsDeviceName(std::string_view name) {
  size_t slash = name.find_last_of("/\\:");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  name = name.substr(0, name.find('.'));
  std::string base(name);
  for (char& ch : base)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (StartsWith(base, "COM") || StartsWith(base, "LPT")) && base[3] >= '1' &&
         base[3] <= '9';
}

bool MayNameUserInstruction(std::string_view word) {
  if (word.empty() || word.size() > kMaxFileWord) return false;
  if (StartsWith(word, "COM") || StartsWith(word, "LPT")) return false;
  if (word.find_first_of("/\\:") != std::string_view::npos) return false;
  if (word.find('\0') != std::string_view::npos) return false;
  return !IsDeviceName(word);
}

void DispatchStatement(Compilation& c) {
  const StatementWords& w = c.stmt.words;
  if (w.Word1.empty()) return;
  if (const InstructionRow* row = FindRow(c, w.Word1)) {
    if (row->variant == Variant::kNotZrv && c.options.ZrvLogic) {
      c.stmt.ErrorText = "Instruction not valid for ZRV logic";
    } else if (row->variant == Variant::kZrvOnly && !c.options.ZrvLogic) {
      c.stmt.ErrorText = "Instruction valid only for ZRV logic";
    } else {
      row->handler(c, *row);
    }
    return;
  }
  DispatchDeclaration(c);
}
