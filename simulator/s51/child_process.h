#pragma once
// Runs another program to its end, never through a command shell: its
// standard input reads nothing, its standard output and error go to one
// file, and it is stopped when it runs longer than allowed.
#include <string>
#include <vector>

struct ChildResult {
  bool Started = false;   // false: the program could not be started at all
  bool TimedOut = false;  // stopped after the time limit
  int ExitCode = -1;      // when it ended by itself; -1 after a signal
};

// Runs argv[0] (looked up on the search path when it has no folder) with
// `argv`, writing its output to `output_path`; waits at most
// `limit_seconds` of wall time.
ChildResult RunChild(const std::vector<std::string>& argv, const std::string& output_path,
                     double limit_seconds);

// Whether `program` would be found by RunChild.
bool ProgramFound(const std::string& program);
