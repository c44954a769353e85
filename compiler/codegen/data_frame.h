#pragma once
// The data instruction frame: every instruction that works on bytes of the
// logic's memory moves its operands into place (DPTR on the destination, the
// sources in WORK1 and WORK2), then calls a firmware routine or runs a few
// inline bytes, all behind one JNC so that it acts only while the rung is
// true. Handlers with checks or code of their own reuse these pieces.
#include <string_view>

#include "compiler/code/statement_code.h"
#include "compiler/state/compilation.h"

struct Compilation;
struct InstructionRow;

// The operand code of a statement, kept apart so that the body can be put
// together in the order the work registers need.
struct FrameOperands {
  StatementCode Work1;    // Work1Code, or the AddressCode of an address role
  StatementCode Work2;    // Work2Code
  StatementCode Pointer;  // PointerCode
  int Count = 0;          // operands the row takes
  bool Valid = true;      // false when an operand is not one the row takes
};

// Builds the code of every operand the row's roles name, at the row's width.
// A bad operand clears `valid`; the others are still parsed.
FrameOperands BuildOperandCode(Compilation& c, const InstructionRow& row);

// ErrorText = the row's usage message.
void FailUsage(Compilation& c, const InstructionRow& row);
// ErrorText = the row's usage message unless `valid`; returns `valid`.
inline bool CheckUsage(Compilation& c, const InstructionRow& row, bool valid) {
  if (!valid) FailUsage(c, row);
  return valid;
}
// ErrorText = the row's missing-rung message when no LD opened a rung.
void FailRung(Compilation& c, const InstructionRow& row);
inline bool CheckRung(Compilation& c, const InstructionRow& row) {
  if (c.State.BitDepth > 0) return true;
  FailRung(c, row);
  return false;
}
// The frame's checks in their order: a bad operand or a word after the last
// operand taken, then the rung. A usage error therefore wins.
bool PassesFrameChecks(Compilation& c, const InstructionRow& row, const FrameOperands& operands);

// The body with the work registers loaded first (loading them moves DPTR),
// appended to `out`.
void AppendOperandBody(const FrameOperands& operands, StatementCode& out);

// LCALL of the row's routine at the address the program model gives it.
void CallRoutine(const Compilation& c, const InstructionRow& row, StatementCode& body);

// StatementCode = JNC over `body`, then `body`; then the end of the frame.
void EmitConditional(Compilation& c, const StatementCode& body);
// The same written in place: OpenConditional starts the statement's empty
// code with the JNC, the body is appended to what it returns, and
// CloseConditional sets the JNC's distance, then ends the frame.
StatementCode& OpenConditional(StatementCode& code);
void CloseConditional(Compilation& c, StatementCode& code);

// After a data instruction: A and DPTR are no longer known, and the next
// LD starts a new rung.
void EndDataInstruction(Compilation& c);

// The statement's word after its mnemonic and first operand is empty; else
// ErrorText = "<mnemonic> requires only one operand".
bool TakesOneOperand(Compilation& c, const InstructionRow& row);

// Handlers of the instruction table (see Handler there): the frame alone over
// the row's roles, width and routine, and SWAP.
void HandleDataInstruction(Compilation& c, const InstructionRow& row);
void HandleSWAP(Compilation& c, const InstructionRow& row);
