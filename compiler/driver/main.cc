#include "compiler/driver/compile_run.h"
#include "platform/entry.h"
#include "platform/file_system.h"

int ProgramMain(const ProgramCommand& command) {
  return CompilerMain(command.Tail, command.Words, RealFileSystem());
}
