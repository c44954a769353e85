// Handlers that are not built yet. Each block goes away when its handlers
// land in their own file.
#include "compiler/codegen/handlers.h"
#include "compiler/driver/compilation.h"

namespace {
void NotBuilt(Compilation& c) { c.stmt.ErrorText = "Instruction not valid"; }
}  // namespace

#define PENDING(name) \
  void name(Compilation& c, const InstructionRow&) { NotBuilt(c); }

// Bit logic, outputs and flow
PENDING(HandleLD)
PENDING(HandleLDNOT)
PENDING(HandleAND)
PENDING(HandleANDNOT)
PENDING(HandleOR)
PENDING(HandleORNOT)
PENDING(HandleANDLD)
PENDING(HandleORLD)
PENDING(HandleOUT)
PENDING(HandleOUTNOT)
PENDING(HandleSET)
PENDING(HandleRES)
PENDING(HandleCPL)
PENDING(HandleNOP)
PENDING(HandleJMP)
PENDING(HandleJME)
PENDING(HandleGOTO)
PENDING(HandleGOSUB)
PENDING(HandleSFR)
PENDING(HandleEND)
