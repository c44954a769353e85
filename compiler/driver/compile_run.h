#pragma once
// The whole run of `compile`: command line, working folder, progress window,
// the compile of the chosen model, and the exit code.
#include <string>

class FileSystem;

int CompilerMain(const std::string& command_tail, FileSystem& files);
