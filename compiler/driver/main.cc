#include "compiler/driver/compile_run.h"
#include "platform/entry.h"
#include "platform/file_system.h"

int ProgramMain(const std::string& command_tail) { return CompilerMain(command_tail, RealFileSystem()); }
