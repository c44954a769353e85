#pragma once
// The options of one compile, filled once from the command line.
#include <string>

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
};

// The process exit code of a compile.
enum CompileResult : int {
  kCompileOk = 0,
  kCompileAbandoned = 2,  // the progress window was closed
  kCompileFailed = 3,     // errors in the program, or a fatal failure
  kCompileUsage = 4,      // the command line was not valid
};

inline constexpr const char* kCompilerBanner = "Morvel (R) - TAVRO Win32 Compiler release 6.0";
