#pragma once
// Compiles data instructions for the tests: each source line goes straight to
// its handler, with the rung depth set as an earlier LD would have left it.
// A line "NAME = OPERAND" declares an operand label instead.
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/banked/banked_model.h"
#include "compiler/codegen/instruction_table.h"
#include "compiler/driver/code_model.h"
#include "compiler/driver/compilation.h"
#include "platform/file_system.h"

namespace data_testing {

// A flat 64-KB model: the routine address follows /E.
class FlatTestModel : public CodeModel {
 public:
  CompileOptions EffectiveOptions(const CompileOptions& given) const override { return given; }
  bool HasZrvInstructions() const override { return true; }
  bool HasFastPulseBits() const override { return true; }
  std::vector<uint8_t> CreateImage() const override { return {}; }
  uint32_t ObjectLimit() const override { return 0xFFF8; }
  uint32_t TextTopStart() const override { return 0x1FEF; }
  std::optional<uint32_t> Place(uint32_t at, size_t) const override { return at; }
  void EmitFlow(StatementCode&, FlowKind) const override {}
  void EmitEnd(StatementCode& code) const override { code.Ret(); }
  void PatchTarget(std::vector<uint8_t>&, uint32_t, uint32_t) const override {}
  uint16_t RoutineAddress(const FirmwareRoutine& r, const CompileOptions& o) const override {
    return o.EntryPointTable && r.entry >= 0 ? r.entryAddress : r.directAddress;
  }
  void FinishImage(Compilation&) const override {}
  std::string UsageStatistics(const Compilation&) const override { return {}; }
  bool PrintsMessageCount(const CompileOptions&) const override { return false; }
};

// "/E /ZRV /X /K256" as options.
inline CompileOptions OptionsOf(const std::string& flags) {
  CompileOptions o;
  std::istringstream in(flags);
  for (std::string flag; in >> flag;) {
    if (flag == "/E") o.EntryPointTable = true;
    else if (flag == "/ZRV") o.ZrvLogic = true;
    else if (flag == "/X") o.XMemory = true;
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
        c(options, options.ProgramModel == 256 ? BankedModel() : flat, RealFileSystem()) {}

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

  FlatTestModel flat;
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
