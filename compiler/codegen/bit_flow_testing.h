#pragma once
// Compiles statements one line at a time the way the compile loop does (scan,
// dispatch, code placed at CodeAddress), so that a test reads each line's
// bytes or message in order. Nothing is read from or written to files.
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "compiler/driver/code_model.h"
#include "compiler/driver/compilation.h"
#include "compiler/driver/dispatch.h"
#include "compiler/driver/statement_scan.h"
#include "platform/memory_file_system.h"

namespace bit_flow_testing {

// "/E /K256" as options; the 64-KB model otherwise.
inline CompileOptions OptionsOf(const std::string& flags) {
  CompileOptions o;
  o.ProgramModel = 64;
  std::istringstream in(flags);
  for (std::string flag; in >> flag;) {
    if (flag == "/E") o.EntryPointTable = true;
    else if (flag == "/K256") o.ProgramModel = 256;
    else if (flag == "/K32") o.ProgramModel = 32;
  }
  o.ProgramName = "TEST";
  return o;
}

struct TestCompile {
  explicit TestCompile(const std::string& flags = "")
      : options(OptionsOf(flags)), c(options, ModelFor(options.ProgramModel), files) {}

  // One statement: its bytes in hex ("" when it emits none), or its message.
  std::string Line(const std::string& line) {
    c.reading.MainLineNo++;
    c.stmt = Statement{};
    c.stmt.SourceLine = line;
    c.stmt.words = ScanStatement(UpperCaseCopy(line));
    DispatchStatement(c);
    if (!c.stmt.ErrorText.empty()) return c.stmt.ErrorText;
    const auto& bytes = c.stmt.code.bytes();
    std::copy(bytes.begin(), bytes.end(), c.image.begin() + c.state.CodeAddress);
    c.state.CodeAddress += static_cast<uint32_t>(bytes.size());
    if (!bytes.empty()) ++c.state.StepCount;
    return c.stmt.code.Hex();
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

  std::string ImageHex(uint32_t from, uint32_t length) const {
    StatementCode bytes;
    for (uint32_t a = from; a < from + length; ++a) bytes.Byte(c.image[a]);
    return bytes.Hex();
  }

  CompileOptions options;
  MemoryFileSystem files;
  Compilation c;
};

// A row of a table test: the source lines and what each one gives.
struct LinesCase {
  const char* lines;
  const char* expected;
};

}  // namespace bit_flow_testing
