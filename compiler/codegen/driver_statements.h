#pragma once
// The statements of the driver. Handlers of the instruction table (see Handler
// there).
struct Compilation;
struct InstructionRow;

void HandlePASSW(Compilation& c, const InstructionRow& row);
void HandleINCLUDE(Compilation& c, const InstructionRow& row);
