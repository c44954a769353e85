#include "compiler/driver/driver_platform.h"

// Options begin with '/' and folders are separated by '\'.
bool SlashWordsMayBePaths() { return false; }

// A GUI program has no console: the error list is the only report.
void EchoErrorLine(const std::string&, uint32_t, const std::string&) {}
