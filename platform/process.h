#pragma once
// Starting other programs and opening documents, never through a command
// shell.
#include <string>

// What became of a start: whether the program ran at all and, for a start
// that waited, the code it ended with.
struct ProgramRun {
  bool Started = false;
  unsigned long ExitCode = 0;
};

// Starts `program` with `command_line` as its whole command line (the first
// word names the program, as usual), in the current folder, with a normal
// window. `program` is a bare name or a path; a name without a folder is
// looked for in this program's own folder, then the current folder, the
// system folders and the search path, and ".EXE" is tried when it has no
// extension. On Windows batch files (.BAT, .CMD) are not started: the
// command shell would read their command line, and a "&" or "%" in it would
// change what runs. With `wait` it returns when the program has ended.
ProgramRun StartProgram(const std::string& program, const std::string& command_line, bool wait);

// Asks the desktop shell to "open" the document with its own program, with a
// normal window; false when that failed.
bool OpenDocument(const std::string& path);
