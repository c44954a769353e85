#pragma once
// Every program of the tool set starts in ProgramMain with its command tail:
// the text after the program's own name, as Windows hands it over. On POSIX
// the arguments are joined with single blanks, an argument that holds a blank
// or a TAB in double quotes, which gives the same words.
#include <string>

int ProgramMain(const std::string& command_tail);
