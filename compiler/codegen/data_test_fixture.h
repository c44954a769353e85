#pragma once
// Compiles data instructions for the tests: each source line goes straight to
// its handler, with the rung depth set as an earlier LD would have left it.
// A line "NAME = OPERAND" declares an operand label instead.
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/banked/banked_model.h"
#include "compiler/codegen/instruction_table.h"
#include "compiler/driver/code_model.h"
#include "compiler/driver/flat_model.h"
#include "compiler/driver/compilation.h"
#include "platform/file_system.h"

namespace data_testing {

// "/E /ZRV /X /K32 /K256" as options; the 64-KB model by default.
inline CompileOptions OptionsOf(const std::string& flags) {
  CompileOptions o;
  std::istringstream in(flags);
  for (std::string flag; in >> flag;) {
    if (flag == "/E") o.EntryPointTable = true;
    else if (flag == "/ZRV") o.ZrvLogic = true;
    else if (flag == "/X") o.XMemory = true;
    else if (flag == "/K32") o.ProgramModel = 32;
    else if (flag == "/K256") o.ProgramModel = 256;
  }
  o.ProgramName = "TEST";
  return o;
}

inline StatementWords WordsOf(const std::string& line) {
  StatementWords w;
  std::string* slots[] = {&w.Word1, &w.Word2, &w.Word3, &w.Word4, &w.Word5};
  int word = -1;
  bool in_word = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
    if (ch == '\'') {
      w.Comment = line.substr(i + 1);
      break;
    }
    if (ch == ' ' || ch == '\t') {
      in_word = false;
      continue;
    }
    if (!in_word) ++word, in_word = true;
    if (word < 5) *slots[word] += ch;
  }
  return w;
}

struct DataCompile {
  explicit DataCompile(const std::string& flags)
      : options(OptionsOf(flags)),
        c(options, options.ProgramModel == 256 ? BankedModel() : FlatModel(options.ProgramModel), RealFileSystem()) {}

  // Compiles one line at rung depth `depth`: its code in hex, or its message.
  std::string Line(const std::string& line, int depth = 1) {
    c.stmt = Statement{};
    c.stmt.SourceLine = line;
    c.stmt.words = WordsOf(line);
    if (c.stmt.words.Word2 == "=") {
      c.operandLabels.Add({c.stmt.words.Word1, c.stmt.words.Word3, ""});
      return "";
    }
    c.state.BitDepth = depth;
    const InstructionRow* row = FindInstruction(c.stmt.words.Word1);
    if (!row) return "no such instruction";
    row->handler(c, *row);
    if (!c.stmt.ErrorText.empty()) return c.stmt.ErrorText;
    return c.stmt.code.Hex();
  }

  // Every line of `source` (separated by "\n"); the results of the lines
  // that are not declarations, joined by " | ".
  std::string Source(const std::string& source, int depth = 1) {
    std::string results;
    std::istringstream in(source);
    for (std::string line; std::getline(in, line);) {
      std::string result = Line(line, depth);
      if (result.empty() && WordsOf(line).Word2 == "=") continue;
      if (!results.empty()) results += " | ";
      results += result;
    }
    return results;
  }

  CompileOptions options;
  Compilation c;
};

// One row of a handler table: the source, the options, the rung depth before
// it, and the expected code in hex or the expected message.
struct DataCase {
  std::string source;
  std::string flags;
  std::string expected;
  int depth = 1;
};

inline std::ostream& operator<<(std::ostream& out, const DataCase& t) {
  return out << "[" << t.source << "] " << t.flags << " depth " << t.depth;
}

}  // namespace data_testing
