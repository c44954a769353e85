#include "compiler/state/statement_effects.h"

void StatementEffects::ClearRare() {
  if (Filled_ & kReferences) References_.clear();
  if (Filled_ & kPatches) Patches_.clear();
  if (Filled_ & kTargetPatches) TargetPatches_.clear();
  if (Filled_ & kInclude) Include_.reset();
  if (Filled_ & kFailure) Failure_.reset();
  if (Filled_ & kBlamed) Blamed_ = {};
}

// The parts most statements fill are emptied here, the others by ClearRare.
void StatementEffects::ClearFilled() {
  if (Filled_ & kRare) ClearRare();
  if (Filled_ & kOperands) Operands_.clear();
  if (Filled_ & kMarks) Marks_ = {};
  if (Filled_ & kLabelUses) LabelUses_.clear();
  if (Filled_ & kDefinitions) Definitions_.clear();
  Filled_ = 0;
}
