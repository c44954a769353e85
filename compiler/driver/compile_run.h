#pragma once
// The whole run of `compile`: command line, working folder, progress window,
// the compile of the chosen model, and the exit code.
#include <string>
#include <vector>

#include "compiler/model/compile_options.h"
#include "compiler/output/compile_environment.h"

class FileSystem;

int CompilerMain(const std::string& command_tail, FileSystem& files);
// The same with the tail's words given: natively the program's arguments,
// each one word whatever it holds.
int CompilerMain(const std::string& command_tail, const std::vector<std::string>& words, FileSystem& files);
