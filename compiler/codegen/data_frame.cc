// The data instruction frame and the instructions that are nothing but the
// frame over their table row: the byte and word operations, the three-operand
// and register arithmetic, the block routines, RESWD, IOREFR, READ and WRITE.
#include "compiler/codegen/data_frame.h"

#include <cassert>
#include <string>

#include "compiler/codegen/instruction_table.h"
#include "compiler/operands/operand_access.h"
#include "compiler/state/compilation.h"

FrameOperands BuildOperandCode(Compilation& c, const InstructionRow& row) {
  FrameOperands operands;
  for (int slot = 0; slot < 3; ++slot) {
    const std::string_view text = c.Stmt.Words.Operand(slot + 1);
    switch (row.Roles[slot]) {
      case Role::kNone: continue;
      case Role::kDest:
        operands.Valid &= PointToOperand(c, text, row.Width, operands.Pointer.Reserve());
        break;
      case Role::kWork1:
        operands.Valid &= LoadOperand(c, text, row.Width, kWork1, operands.Work1.Reserve());
        break;
      case Role::kWork2:
        operands.Valid &= LoadOperand(c, text, row.Width, kWork2, operands.Work2.Reserve());
        break;
      case Role::kAddress: operands.Valid &= LoadOperandAddress(c, text, operands.Work1.Reserve()); break;
    }
    operands.Count = slot + 1;
  }
  return operands;
}

void FailUsage(Compilation& c, const InstructionRow& row) { c.Stmt.Effects.Fail(UsageMessage(row)); }

void FailRung(Compilation& c, const InstructionRow& row) { c.Stmt.Effects.Fail(MissingRungMessage(row)); }

bool PassesFrameChecks(Compilation& c, const InstructionRow& row, const FrameOperands& operands) {
  bool valid = operands.Valid && c.Stmt.Words.Operand(operands.Count + 1).empty();
  return CheckUsage(c, row, valid) && CheckRung(c, row);
}

void AppendOperandBody(const FrameOperands& operands, StatementCode& out) {
  out.Append(operands.Work1).Append(operands.Work2).Append(operands.Pointer);
}

void CallRoutine(const Compilation& c, const InstructionRow& row, StatementCode& body) {
  assert(row.Routine);  // every row routed to the frame names its routine
  body.Lcall(c.Model.RoutineAddress(*row.Routine, c.Options));
}

void EmitConditional(Compilation& c, const StatementCode& body) {
  CloseConditional(c, OpenConditional(c.Stmt.Code).Append(body));
}

StatementCode& OpenConditional(StatementCode& code) {
  assert(code.empty());  // the frame is the statement's code
  return code.Jnc(0);
}

void CloseConditional(Compilation& c, StatementCode& code) {
  // Invariant: every body is below 128 bytes (the longest, MOVASC, is 126),
  // so the relative jump reaches.
  constexpr size_t kJnc = StatementCode::kLength<"JNC {r1}">;
  assert(code.size() - kJnc < 128);
  code[kJnc - 1] = static_cast<uint8_t>(code.size() - kJnc);
  EndDataInstruction(c);
}

void EndDataInstruction(Compilation& c) {
  c.State.CachedAddress = 0;
  c.State.RungClosed = true;
}

bool TakesOneOperand(Compilation& c, const InstructionRow& row) {
  if (c.Stmt.Words.Operand(2).empty()) return true;
  c.Stmt.Effects.Fail(std::string(row.Mnemonic) + " requires only one operand");
  return false;
}

void HandleDataInstruction(Compilation& c, const InstructionRow& row) {
  FrameOperands operands = BuildOperandCode(c, row);
  if (!PassesFrameChecks(c, row, operands)) return;
  StatementCode& code = OpenConditional(c.Stmt.Code);
  AppendOperandBody(operands, code);
  CallRoutine(c, row, code);
  CloseConditional(c, code);
}

// The one byte operation without a routine: the nibbles are exchanged in
// place, the same with and without the entry-point table.
void HandleSWAP(Compilation& c, const InstructionRow& row) {
  FrameOperands operands = BuildOperandCode(c, row);
  if (!PassesFrameChecks(c, row, operands)) return;
  StatementCode& code = OpenConditional(c.Stmt.Code);
  AppendOperandBody(operands, code);
  code.MovxAFromDptr().SwapA().MovxDptrFromA();
  CloseConditional(c, code);
}
