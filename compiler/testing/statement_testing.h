#pragma once
// Compiles statements one line at a time the way the compile loop does:
// options from a command line, the real program model, the real scan and
// dispatch, and each statement's code placed at CodeAddress. A test reads
// each line's bytes or message in order. Nothing is read from or written to
// real files.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "compiler/code/statement_code.h"
#include "compiler/driver/command_line.h"
#include "compiler/driver/dispatch.h"
#include "compiler/model/code_model.h"
#include "compiler/source/statement_scan.h"
#include "compiler/state/compilation.h"
#include "compiler/statements/declarations.h"
#include "platform/memory_file_system.h"

namespace statement_testing {

// The options of the command line `flags` ("/E /K256 /T80 /X /ZRV"), read as
// `compile` reads them: /K64 unless a /K is given; the program is TEST unless
// `flags` names one.
inline CompileOptions OptionsOf(const std::string& flags) {
  ParsedCommandLine parsed = ParseCommandLine(flags, true);
  if (parsed.Options.ProgramName.empty()) parsed = ParseCommandLine(flags + " TEST", true);
  return parsed.Options;
}

struct TestCompile {
  explicit TestCompile(const std::string& flags = "")
      : Options(OptionsOf(flags)), C(Options, ModelFor(Options.ProgramModel), Files) {}

  // Makes `line` the statement being compiled, scanned but not yet run; the
  // line number stays as it is.
  Statement& Prepare(const std::string& line) {
    C.Stmt = Statement{};
    Line_ = line;  // the statement views it until the next one
    C.Stmt.SourceLine = Line_;
    ScanStatementInto(Line_, C.Stmt.Upper, C.Stmt.Words);
    return C.Stmt;
  }

  // The statement's message; empty when it did not fail or failed fatally.
  std::string Message() const {
    const std::optional<StatementFailure>& failure = C.Stmt.Effects.Failure();
    return failure ? failure->ErrorText : std::string();
  }

  // Prepares `line`, runs `step` on it instead of the dispatch, commits its
  // effects and returns the statement's message.
  template <typename Step>
  std::string Run(const std::string& line, Step step) {
    Prepare(line);
    step(C);
    CommitStatementEffects(C);
    return Message();
  }

  // A statement of one GOTO/GOSUB reference to `name` at `position`, its
  // effects committed as the loop commits them; false when it was refused.
  bool Reference(std::string_view name, uint32_t position) {
    C.Stmt.Effects.Clear();
    const bool recorded = AddLabelReference(C, name, position);
    CommitStatementEffects(C);
    return recorded;
  }

  // One statement: its bytes in hex ("" when it emits none), or its message.
  std::string Line(const std::string& line) {
    C.Reading.MainLineNo++;
    Prepare(line);
    DispatchStatement(C);
    if (C.Stmt.Effects.Failed()) {
      CommitStatementEffects(C);
      return Message();
    }
    const auto& bytes = C.Stmt.Code.bytes();
    std::copy(bytes.begin(), bytes.end(), C.Image.begin() + C.State.CodeAddress);
    C.State.CodeAddress += static_cast<uint32_t>(bytes.size());
    if (!bytes.empty()) ++C.State.StepCount;
    CommitStatementEffects(C);
    return C.Stmt.Code.Hex();
  }
  // The same at rung depth `depth`, as earlier LDs would have left it.
  std::string Line(const std::string& line, int depth) {
    C.State.BitDepth = depth;
    return Line(line);
  }

  // Lines separated by '\n'; the results joined with " | ".
  std::string Lines(const std::string& lines) {
    std::string results;
    std::istringstream in(lines);
    bool first = true;
    for (std::string line; std::getline(in, line); first = false) {
      if (!first) results += " | ";
      results += Line(line);
    }
    return results;
  }

  // Lines separated by '\n', each at rung depth `depth`; the results of the
  // lines that are no operand label declarations, joined with " | ".
  std::string Source(const std::string& lines, int depth) {
    std::string results;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
      std::string result = Line(line, depth);
      if (result.empty() && C.Stmt.Words.Word2 == "=") continue;
      if (!results.empty()) results += " | ";
      results += result;
    }
    return results;
  }

  // `length` bytes of the image from `from`, in hex.
  std::string ImageHex(uint32_t from, uint32_t length) const {
    StatementCode bytes;
    for (uint32_t a = from; a < from + length; ++a) bytes.Byte(C.Image[a]);
    return bytes.Hex();
  }

  CompileOptions Options;
  MemoryFileSystem Files;
  Compilation C;

 private:
  std::string Line_;
};

// A row of a table test: the source lines and what each one gives.
struct LinesCase {
  const char* Lines;
  const char* Expected;
};

// A row of a handler table: the source, the options, the rung depth before
// each line, and the expected code in hex or the expected message.
struct DataCase {
  std::string Source;
  std::string Flags;
  std::string Expected;
  int Depth = 1;
};

inline std::ostream& operator<<(std::ostream& out, const DataCase& t) {
  return out << "[" << t.Source << "] " << t.Flags << " depth " << t.Depth;
}

}  // namespace statement_testing
