#pragma once
// Register arithmetic that checks its operand count before the frame. Handlers
// of the instruction table (see Handler there).
struct Compilation;
struct InstructionRow;

void HandleRCL(Compilation& c, const InstructionRow& row);
void HandleSTO(Compilation& c, const InstructionRow& row);
