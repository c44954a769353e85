#include "compiler/state/statement_effects.h"

void StatementEffects::ClearAll() {
  Operands_.clear();
  Marks_ = {};
  RaisesMarks_ = false;
  LabelUses_.clear();
  Definitions_.clear();
  References_.clear();
  Patches_.clear();
  TargetPatches_.clear();
  Include_.reset();
  Failure_.reset();
  Blamed_ = {};
  Any = false;
}
