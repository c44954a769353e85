#pragma once
// Jumps, calls and the end of a program part. Handlers of the instruction table
// (see Handler there).
struct Compilation;
struct InstructionRow;

void HandleJMP(Compilation& c, const InstructionRow& row);
void HandleJME(Compilation& c, const InstructionRow& row);
void HandleGOTO(Compilation& c, const InstructionRow& row);
void HandleGOSUB(Compilation& c, const InstructionRow& row);
void HandleSFR(Compilation& c, const InstructionRow& row);
void HandleEND(Compilation& c, const InstructionRow& row);
