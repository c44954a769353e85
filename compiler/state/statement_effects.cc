#include "compiler/state/statement_effects.h"

void StatementEffects::Clear() {
  Operands.clear();
  LabelUses.clear();
  Definitions.clear();
  References.clear();
  Patches.clear();
  TargetPatches.clear();
  Include.reset();
  Fatal = 0;
}
