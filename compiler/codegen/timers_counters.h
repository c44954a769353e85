#pragma once
// The counter blocks' instructions. Handlers of the instruction table (see
// Handler there).
struct Compilation;
struct InstructionRow;

void HandleTIM(Compilation& c, const InstructionRow& row);
void HandleCNT(Compilation& c, const InstructionRow& row);
