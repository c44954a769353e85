// Register arithmetic: a recall hands one value to the firmware's registers,
// a store has the firmware write one back. Both refuse a second operand
// before looking at the first; the rest is the frame over their rows. The
// three-operand and operand-less arithmetic are the frame alone.
#include "compiler/codegen/arithmetic.h"

#include "compiler/codegen/data_frame.h"
#include "compiler/codegen/instruction_table.h"

void HandleRCL(Compilation& c, const InstructionRow& row) {
  if (TakesOneOperand(c, row)) HandleDataInstruction(c, row);
}

void HandleSTO(Compilation& c, const InstructionRow& row) {
  if (TakesOneOperand(c, row)) HandleDataInstruction(c, row);
}
