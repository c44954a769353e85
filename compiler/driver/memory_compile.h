#pragma once
// A compile of one program in memory, for programs built on the compiler
// (a simulator, an editor's language server): the program's text and its
// included and user-instruction files are read through `sources`; every
// file the compile writes stays in memory, so nothing on disk is written or
// touched; no window or box is shown; each statement goes to `observer` as
// it is placed.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/model/code_model.h"
#include "compiler/model/compile_options.h"
#include "compiler/state/placed_statement.h"

class FileSystem;

struct MemoryCompileResult {
  int ExitCode = -1;  // a CompileResult: kCompileOk, or kCompileFailed after errors or a failure
  // Every error and warning as `compile` reports it on stderr, with its
  // notes, in the order reported (the warnings after the errors of the
  // source's end).
  std::vector<Diagnostic> Diagnostics;
  std::vector<std::string> Boxes;  // what message boxes would have shown: "CAPTION: TEXT"
  std::string ErrorList;           // NAME.ERR as written
  std::vector<uint8_t> Object;     // NAME.OBJ; empty when none was written (errors)
  // Every file written, by the name it was written under (NAME.ERR,
  // NAME.OBJ, NAME.LBL, NAME.LST, NAME.XRF, ...).
  std::map<std::string, std::string> Files;
  // Every file read through `sources` (the program, its included and
  // user-instruction files), by the name it was read under, in the order
  // first read.
  std::vector<std::string> Read;
  // The high-water marks the statements raised (the error list's MAX
  // COUNTER NUMBER is CounterCount - 1), also after errors.
  HighWaterMarks Marks;
};

// Compiles `options.ProgramName` (a path without ".PRG", as `sources` opens
// it) with `options`; `observer` may be null.
MemoryCompileResult CompileProgram(FileSystem& sources, const CompileOptions& options,
                                   StatementObserver* observer = nullptr);
