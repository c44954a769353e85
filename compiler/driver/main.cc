#include "compiler/driver/compile_run.h"
#include "platform/entry.h"
#include "platform/file_system.h"
#include "platform/process_memory.h"

int ProgramMain(const ProgramCommand& command) {
  KeepFreedMemoryForReuse();
  return CompilerMain(command.Tail, command.Words, RealFileSystem());
}
