#pragma once
// The outputs that end a rung, and NOP. Handlers of the instruction table (see
// Handler there).
struct Compilation;
struct InstructionRow;

void HandleOUT(Compilation& c, const InstructionRow& row);
void HandleOUTNOT(Compilation& c, const InstructionRow& row);
void HandleSET(Compilation& c, const InstructionRow& row);
void HandleRES(Compilation& c, const InstructionRow& row);
void HandleCPL(Compilation& c, const InstructionRow& row);
void HandleNOP(Compilation& c, const InstructionRow& row);
