#pragma once
// Every program of the tool set starts in ProgramMain with its command line.
#include <string>
#include <vector>

struct ProgramCommand {
  // The command tail: the text after the program's own name, as Windows
  // hands it over. On POSIX the arguments joined with single blanks, one that
  // holds a blank or a TAB in double quotes.
  std::string Tail;
  // Its words: on Windows the tail split by SplitCommandWords; on POSIX the
  // arguments themselves, so that each stays one word whatever it holds (a
  // double quote too), as the shell passed it.
  std::vector<std::string> Words;
};

int ProgramMain(const ProgramCommand& command);
