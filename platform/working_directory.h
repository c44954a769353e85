#pragma once
#include <string>

// Makes `path` the process's current folder; false if that fails.
bool ChangeWorkingDirectory(const std::string& path);
std::string CurrentWorkingDirectory();
// The folder separator of this platform: '\\' on Windows, '/' on POSIX.
char PathSeparator();
