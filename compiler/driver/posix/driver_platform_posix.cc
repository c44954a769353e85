#include <cstdio>

#include "compiler/driver/driver_platform.h"

bool SlashWordsMayBePaths() { return true; }

void EchoErrorLine(const std::string& file, uint32_t line, const std::string& text) {
  std::fprintf(stderr, "%s:%u: error: %s\n", file.c_str(), static_cast<unsigned>(line), text.c_str());
}
