#pragma once
// The steps that run once the whole source is read.
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/source/source_place.h"

struct Compilation;

// An error found once the whole source was read, with the place of its
// fault where one statement holds it: `file` a name as the tables keep it
// (the ProgramName or an included file's name), empty when there is none.
struct EndOfSourceError {
  std::string Text;
  SourcePlace Place;  // its file named as the tables name files; none: the end of the source
  // The whole text for a report, where the list's text cuts a name short;
  // empty: `Text`.
  std::string WholeText;
};

// The end-of-source steps in order: message table, open JMP, GOTO/GOSUB
// patching, END checks. Returns their errors in order, for the error list.
std::vector<EndOfSourceError> ResolveEndOfSource(Compilation& c);
