#pragma once
// The options beyond the logic's own ones: GNU-style long options with "="
// values, and the -W... and -w words of the warnings. They may stand
// anywhere on the command line; an unknown one is a usage error.
#include <string>
#include <string_view>

#include "compiler/model/compile_options.h"

// Whether `word` is read as such an option (it begins with "--" or "-W", or
// is "-w") rather than as a program name.
bool IsLongOptionWord(std::string_view word);

// Reads one such word into `tool`; false for a usage error (an unknown
// option, a value it does not take, a missing value, an unknown warning).
bool ReadLongOption(std::string_view word, ToolOptions& tool);

// Whether `word` names one of these options, in whatever form: false for
// a word that none begins with (an unknown warning included).
bool NamesLongOption(std::string_view word);

// The text of --help: every option, lines separated by "\r".
std::string HelpText();

// The text of --version: the banner and the build's version.
std::string VersionText();
