#include <unistd.h>

#include "platform/working_directory.h"

bool ChangeWorkingDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string CurrentWorkingDirectory() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

char PathSeparator() { return '/'; }
