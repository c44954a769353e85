#pragma once
// A compile of one program in memory for the tests of the declarations: a
// program model without files, and statements given as source lines.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "compiler/codegen/statement_code.h"
#include "compiler/banked/banked_model.h"
#include "compiler/driver/code_model.h"
#include "compiler/driver/compilation.h"
#include "compiler/driver/flat_model.h"
#include "platform/file_system.h"

namespace declarations_testing {

// A file system that holds nothing: the declarations never open files.
class NoFiles : public FileSystem {
 public:
  std::optional<std::string> ReadFile(const std::string&) override { return std::nullopt; }
  std::unique_ptr<OutputFile> Create(const std::string&) override { return nullptr; }
  bool Rename(const std::string&, const std::string&) override { return false; }
  bool Remove(const std::string&) override { return false; }
  bool Exists(const std::string&) override { return false; }
  std::optional<std::string> Locate(const std::string&) override { return std::nullopt; }
};

// The words of an upper-cased line: blanks and TABs separate, an apostrophe
// starts the comment.
inline StatementWords WordsOf(const std::string& line) {
  std::string upper;
  for (char ch : line) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  StatementWords w;
  std::string* slots[] = {&w.Word1, &w.Word2, &w.Word3, &w.Word4, &w.Word5};
  int word = -1;
  bool in_word = false;
  for (size_t i = 0; i < upper.size(); ++i) {
    const char ch = upper[i];
    if (ch == '\'') {
      w.Comment = upper.substr(i + 1);
      break;
    }
    if (ch == ' ' || ch == '\t') {
      in_word = false;
      continue;
    }
    if (!in_word) {
      ++word;
      in_word = true;
    }
    if (word < 5) *slots[word] += ch;
  }
  return w;
}

inline CompileOptions Options(int terminal_length = 0, int program_model = 64) {
  CompileOptions o;
  o.ProgramModel = program_model;
  o.ProgramName = "PROG";
  o.Terminal = terminal_length > 0;
  o.TerminalLength = terminal_length;
  return o;
}

struct TestCompile {
  explicit TestCompile(CompileOptions o = Options())
      : model(o.ProgramModel == 256 ? BankedModel() : FlatModel(o.ProgramModel)), c(o, model, files) {}

  // Prepares `line` as the statement being compiled, like the driver does.
  Statement& Line(const std::string& line) {
    c.stmt = Statement{};
    c.stmt.SourceLine = line;
    c.stmt.words = WordsOf(line);
    return c.stmt;
  }
  // The same, then runs `declare` and returns the statement's message.
  template <typename F>
  std::string Run(const std::string& line, F declare) {
    Line(line);
    declare(c);
    return c.stmt.ErrorText;
  }
  std::string ImageHex(uint32_t from, uint32_t to) const {
    StatementCode bytes;
    for (uint32_t a = from; a <= to; ++a) bytes.Byte(c.image[a]);
    return bytes.Hex();
  }

  const CodeModel& model;
  NoFiles files;
  Compilation c;
};

}  // namespace declarations_testing
