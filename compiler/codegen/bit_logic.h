#pragma once
// The combining instructions of a rung. Handlers of the instruction table (see
// Handler there).
struct Compilation;
struct InstructionRow;

void HandleLD(Compilation& c, const InstructionRow& row);
void HandleLDNOT(Compilation& c, const InstructionRow& row);
void HandleAND(Compilation& c, const InstructionRow& row);
void HandleANDNOT(Compilation& c, const InstructionRow& row);
void HandleOR(Compilation& c, const InstructionRow& row);
void HandleORNOT(Compilation& c, const InstructionRow& row);
void HandleANDLD(Compilation& c, const InstructionRow& row);
void HandleORLD(Compilation& c, const InstructionRow& row);
