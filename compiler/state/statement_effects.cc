#include "compiler/state/statement_effects.h"

void StatementEffects::ClearAll() {
  operands_.clear();
  label_uses_.clear();
  definitions_.clear();
  references_.clear();
  patches_.clear();
  target_patches_.clear();
  include_.reset();
  failure_.reset();
  any_ = false;
}
