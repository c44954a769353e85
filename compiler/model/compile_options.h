#pragma once
// The options of one compile, filled once from the command line.
#include <string>

#include "compiler/diagnostics/warning_names.h"

enum class DiagnosticsFormat { kText, kSarif };
enum class HexVariant { kNone, kImage, kCode };
enum class XrefFormat { kNone, kText, kJson };

// The options beyond the logic's own ones, given as GNU-style long options
// (and -W..., -w): for editors, CI and debugging. None of them changes a
// byte of the files the logic's options make.
struct ToolOptions {
  bool Help = false;
  bool Version = false;
  bool Check = false;  // report only: no window, no box, no file
  DiagnosticsFormat Format = DiagnosticsFormat::kText;
  HexVariant Hex = HexVariant::kNone;
  XrefFormat Xref = XrefFormat::kNone;
  bool Asm = false;
  WarningSet Warnings = WarningSet::All();  // those switched on
  bool NoWarnings = false;                  // -w: none at all
  bool WarningsAsErrors = false;            // -Werror

  bool Warns(Warning w) const { return !NoWarnings && Warnings.Has(w); }
};

struct CompileOptions {
  int ProgramModel = 64;  // 32, 64 or 256 KB of program
  bool EntryPointTable = false;
  bool XMemory = false;
  bool Terminal = false;
  int TerminalLength = 0;  // 1..80 when Terminal
  bool ZrvLogic = false;
  bool ListingFile = false;
  std::string ProgramName;  // path without extension, exactly as written
  std::string CommandTail;  // the command line after the program's name, as received
  ToolOptions Tool;
};

// The process exit code of a compile.
enum CompileResult : int {
  kCompileOk = 0,
  kCompileAbandoned = 2,  // the progress window was closed
  kCompileFailed = 3,     // errors in the program, or a fatal failure
  kCompileUsage = 4,      // the command line was not valid
};

inline constexpr const char* kCompilerBanner = "Morvel (R) - TAVRO Win32 Compiler release 6.0";
