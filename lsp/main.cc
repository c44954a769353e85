#include "lsp/stdio_server.h"
#include "platform/entry.h"

int ProgramMain(const ProgramCommand&) { return RunStdioServer(); }
