// The data instruction frame and the instructions that are nothing but the
// frame over their table row: the byte and word operations, the three-operand
// and register arithmetic, the block routines, RESWD, IOREFR, READ and WRITE.
#include "compiler/codegen/data_frame.h"

#include <cassert>
#include <string>

#include "compiler/codegen/instruction_table.h"
#include "compiler/state/compilation.h"
#include "compiler/operands/operand_access.h"

FrameOperands BuildOperandCode(Compilation& c, const InstructionRow& row) {
  FrameOperands operands;
  for (int slot = 0; slot < 3; ++slot) {
    const std::string& text = c.stmt.words.Operand(slot + 1);
    switch (row.roles[slot]) {
      case Role::kNone: continue;
      case Role::kDest: operands.valid &= PointToOperand(c, text, row.width, operands.pointer); break;
      case Role::kWork1: operands.valid &= LoadOperand(c, text, row.width, kWork1, operands.work1); break;
      case Role::kWork2: operands.valid &= LoadOperand(c, text, row.width, kWork2, operands.work2); break;
      case Role::kAddress: operands.valid &= LoadOperandAddress(c, text, operands.work1); break;
    }
    operands.count = slot + 1;
  }
  return operands;
}

bool CheckUsage(Compilation& c, const InstructionRow& row, bool valid) {
  if (!valid) c.stmt.Effects.Fail(UsageMessage(row));
  return valid;
}

bool CheckRung(Compilation& c, const InstructionRow& row) {
  if (c.state.BitDepth > 0) return true;
  c.stmt.Effects.Fail(MissingRungMessage(row));
  return false;
}

bool PassesFrameChecks(Compilation& c, const InstructionRow& row, const FrameOperands& operands) {
  bool valid = operands.valid && c.stmt.words.Operand(operands.count + 1).empty();
  return CheckUsage(c, row, valid) && CheckRung(c, row);
}

StatementCode OperandBody(const FrameOperands& operands) {
  StatementCode body;
  body.Append(operands.work1).Append(operands.work2).Append(operands.pointer);
  return body;
}

void CallRoutine(const Compilation& c, const InstructionRow& row, StatementCode& body) {
  assert(row.routine);  // every row routed to the frame names its routine
  body.Lcall(c.model.RoutineAddress(*row.routine, c.options));
}

void EmitConditional(Compilation& c, const StatementCode& body) {
  // Invariant: every body is below 128 bytes (the longest, MOVASC, is 126),
  // so the relative jump reaches.
  assert(body.size() < 128);
  c.stmt.code.Jnc(static_cast<uint8_t>(body.size())).Append(body);
  EndDataInstruction(c);
}

void EndDataInstruction(Compilation& c) {
  c.state.CachedAddress = 0;
  c.state.RungClosed = true;
}

bool TakesOneOperand(Compilation& c, const InstructionRow& row) {
  if (c.stmt.words.Operand(2).empty()) return true;
  c.stmt.Effects.Fail(std::string(row.mnemonic) + " requires only one operand");
  return false;
}

void HandleDataInstruction(Compilation& c, const InstructionRow& row) {
  FrameOperands operands = BuildOperandCode(c, row);
  if (!PassesFrameChecks(c, row, operands)) return;
  StatementCode body = OperandBody(operands);
  CallRoutine(c, row, body);
  EmitConditional(c, body);
}

// The one byte operation without a routine: the nibbles are exchanged in
// place, the same with and without the entry-point table.
void HandleSWAP(Compilation& c, const InstructionRow& row) {
  FrameOperands operands = BuildOperandCode(c, row);
  if (!PassesFrameChecks(c, row, operands)) return;
  StatementCode body = OperandBody(operands);
  body.MovxAFromDptr().SwapA().MovxDptrFromA();
  EmitConditional(c, body);
}
