#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "compiler/driver/driver_platform.h"

bool SlashWordsMayBePaths() { return true; }

void WriteStandardError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool HasStandardError() { return fcntl(STDERR_FILENO, F_GETFD) != -1; }

// The message box of this platform is a line on stderr.
bool MessageBoxesUseStandardError() { return true; }

void ShowOptionText(const std::string& text) {
  std::string shown = text;
  for (char& c : shown)
    if (c == '\r') c = '\n';
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
