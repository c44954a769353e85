#pragma once
// The command line of `compile`: "COMPILE /Kb /E /X /Tnn /ZRV FileName" plus
// "/L", words in any order, options compared exactly as written.
#include <string>
#include <string_view>
#include <vector>

#include "compiler/model/compile_options.h"

struct ParsedCommandLine {
  CompileOptions Options;
  bool UsageError = false;
  // What is wrong with the first bad word: "unknown option '/Q'" for a word
  // that no option begins, "bad option '/K128'" for an option in a form it
  // does not take.
  std::string UsageMessage;
};

// Splits `command_tail` at runs of blanks and TABs and reads every word; a
// quoted stretch is one word, so "C:\WORK A\PROG" names one program.
// `slash_paths`: a word that holds a '/' after its first character is a file
// name, not an option (the platforms whose folder separator is '/').
ParsedCommandLine ParseCommandLine(const std::string& command_tail, bool slash_paths);
// The same with the tail's words given; the tail is only kept for the error
// list.
ParsedCommandLine ParseCommandLine(const std::string& command_tail, const std::vector<std::string>& words,
                                   bool slash_paths);

// The text of the usage message box, lines separated by "\r".
std::string UsageText();

// The folder part of `program_name`, up to and including the last
// `separator`; empty when there is none. A '\' counts from the third
// character on (before it, it belongs to a drive name such as "C:" or to the
// root of the current drive); a '/' anywhere.
std::string ProgramFolder(std::string_view program_name, char separator);
