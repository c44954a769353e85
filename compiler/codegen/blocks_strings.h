#pragma once
// The instructions on addresses and texts with inline code of their own.
// Handlers of the instruction table (see Handler there).
struct Compilation;
struct InstructionRow;

void HandleMOVADD(Compilation& c, const InstructionRow& row);
void HandleMOVASC(Compilation& c, const InstructionRow& row);
