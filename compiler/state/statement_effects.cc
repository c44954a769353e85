#include "compiler/state/statement_effects.h"

void StatementEffects::ClearFilled() {
  if (Filled_ & kOperands) Operands_.clear();
  if (Filled_ & kMarks) Marks_ = {};
  if (Filled_ & kLabelUses) LabelUses_.clear();
  if (Filled_ & kDefinitions) Definitions_.clear();
  if (Filled_ & kReferences) References_.clear();
  if (Filled_ & kPatches) Patches_.clear();
  if (Filled_ & kTargetPatches) TargetPatches_.clear();
  if (Filled_ & kInclude) Include_.reset();
  if (Filled_ & kFailure) Failure_.reset();
  if (Filled_ & kBlamed) Blamed_ = {};
  Filled_ = 0;
}
