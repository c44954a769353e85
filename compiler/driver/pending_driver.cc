// Pieces of the driver that are not built yet.
#include "compiler/driver/code_model.h"
#include "compiler/driver/compile_run.h"

int CompilerMain(const std::string&, FileSystem&) { return 3; }

const CodeModel& ModelFor(int) {
  static const CodeModel* none = nullptr;
  return *none;
}
