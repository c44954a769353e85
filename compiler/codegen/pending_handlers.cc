// Handlers that are not built yet. Each block goes away when its handlers
// land in their own file.
#include "compiler/codegen/handlers.h"
#include "compiler/driver/compilation.h"

namespace {
void NotBuilt(Compilation& c) { c.stmt.ErrorText = "Instruction not valid"; }
}  // namespace

#define PENDING(name) \
  void name(Compilation& c, const InstructionRow&) { NotBuilt(c); }
