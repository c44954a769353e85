#include "lsp/stdio_server.h"
#include "platform/entry.h"

int ProgramMain(const std::string&) { return RunStdioServer(); }
