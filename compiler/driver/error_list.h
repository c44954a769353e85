#pragma once
// The error list (ProgramName + ".ERR"): its heading, one line per error and
// the statistics block at the end.
#include <string>

struct Compilation;

// Counts one error and writes its line: the line number padded to the next
// multiple of 14 columns, then the text; a line of an included file gets its
// heading once and "> " before the text. Errors found after the end of the
// source carry the main file's last line number.
void RecordError(Compilation& c, const std::string& text);
