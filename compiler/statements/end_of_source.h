#pragma once
// The steps that run once the whole source is read.
#include <cstdint>
#include <string>
#include <vector>

struct Compilation;

// An error found once the whole source was read, with the place of its
// fault where one statement holds it: `file` a name as the tables keep it
// (the ProgramName or an included file's name), empty when there is none.
struct EndOfSourceError {
  std::string Text;
  std::string File;
  uint32_t Line = 0, Column = 0;
  // The whole text for a report, where the list's text cuts a name short;
  // empty: `Text`.
  std::string WholeText;
};

// The end-of-source steps in order: message table, open JMP, GOTO/GOSUB
// patching, END checks. Returns their errors in order, for the error list.
std::vector<EndOfSourceError> ResolveEndOfSource(Compilation& c);
