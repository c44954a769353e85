#pragma once
// Every statement handler named by the instruction table. A handler is called
// with ErrorText, StatementCode, OperandError and the statement's effects
// cleared; it ends with either StatementCode set (possibly empty) or ErrorText
// set, and records everything else it does in the effects (the loop commits
// them): it never writes the object image or the label tables itself.
#include "compiler/codegen/instruction_table.h"

struct Compilation;

#define TAVRO_HANDLER(name) void name(Compilation& c, const InstructionRow& row)

// Bit logic and outputs
TAVRO_HANDLER(HandleLD);
TAVRO_HANDLER(HandleLDNOT);
TAVRO_HANDLER(HandleAND);
TAVRO_HANDLER(HandleANDNOT);
TAVRO_HANDLER(HandleOR);
TAVRO_HANDLER(HandleORNOT);
TAVRO_HANDLER(HandleANDLD);
TAVRO_HANDLER(HandleORLD);
TAVRO_HANDLER(HandleOUT);
TAVRO_HANDLER(HandleOUTNOT);
TAVRO_HANDLER(HandleSET);
TAVRO_HANDLER(HandleRES);
TAVRO_HANDLER(HandleCPL);
TAVRO_HANDLER(HandleNOP);

// Flow
TAVRO_HANDLER(HandleJMP);
TAVRO_HANDLER(HandleJME);
TAVRO_HANDLER(HandleGOTO);
TAVRO_HANDLER(HandleGOSUB);
TAVRO_HANDLER(HandleSFR);
TAVRO_HANDLER(HandleEND);

// Data instructions: the frame over the row's roles, width and routine
// (register arithmetic, blocks and system calls included), and the
// instructions with code or checks of their own.
TAVRO_HANDLER(HandleDataInstruction);
TAVRO_HANDLER(HandleSWAP);
TAVRO_HANDLER(HandleRCL);
TAVRO_HANDLER(HandleSTO);
TAVRO_HANDLER(HandleMOVADD);
TAVRO_HANDLER(HandleMOVASC);
TAVRO_HANDLER(HandleTIM);
TAVRO_HANDLER(HandleCNT);

// Statements of the driver
TAVRO_HANDLER(HandlePASSW);
TAVRO_HANDLER(HandleINCLUDE);

#undef TAVRO_HANDLER
