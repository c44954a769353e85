// User instructions: raw 8051 code from NAME.IOF, appended unchanged after the
// code that puts the operands where the code expects them. A name ending in
// 1, 2 or 4 takes three byte operands of that width (DPTR on the first,
// WORK1 and WORK2 loaded from the others); any other name takes no operand or
// one byte or bit operand, whose address goes into DPTR (and, for a bit, its
// mask into B).
#include "compiler/statements/user_instruction.h"

#include "compiler/operands/operand_access.h"
#include "compiler/operands/operand_parser.h"
#include "compiler/state/compilation.h"
#include "compiler/statements/syntax_message.h"

namespace {

void AppendBody(StatementCode& code, const std::string& body) {
  for (char ch : body) code.Byte(static_cast<uint8_t>(ch));
}

// The operand code of the three-operand form; false after a usage message.
bool ThreeOperands(Compilation& c, int width, StatementCode& code) {
  const StatementWords& w = c.Stmt.Words;
  StatementCode pointer, work1, work2;
  bool valid = PointToOperand(c, w.Word2, width, pointer);
  valid &= LoadOperand(c, w.Word3, width, kWork1, work1);  // each operand is parsed
  valid &= LoadOperand(c, w.Word4, width, kWork2, work2);
  if (!valid || !w.Word5.empty()) {
    c.Stmt.Effects.Fail(SyntaxMessage(std::string(w.Word1) + " byte1 byte2 byte3"));
    return false;
  }
  code.Append(work1).Append(work2).Append(pointer);
  return true;
}

// The operand code of the one-operand form; false after a usage message. An
// indirect operand is not followed: DPTR gets the operand's own address.
bool OneOperand(Compilation& c, StatementCode& code) {
  const StatementWords& w = c.Stmt.Words;
  const OperandInfo operand = ByteOperand(c, w.Word2);
  if (!operand.IsByte && !operand.IsBit) {
    c.Stmt.Effects.Blame(c.ColumnsOf(w.Word2));
    c.Stmt.Effects.Fail(SyntaxMessage(std::string(w.Word1) + " byte/bit"));
    return false;
  }
  NoteOperandUse(c, OperandUse::kAddress, 0, w.Word2, operand);
  code.MovDptr(static_cast<uint16_t>(operand.Address));
  if (operand.IsBit) code.MovDirectImmediate(cpu8051::kB, static_cast<uint8_t>(1u << operand.BitNo));
  return true;
}

}  // namespace

void CompileUserInstruction(Compilation& c, const std::string& body) {
  const StatementWords& w = c.Stmt.Words;
  StatementCode code;
  bool ok = true;
  if (const int width = MnemonicWidth(w.Word1); width != 0) {
    ok = ThreeOperands(c, width, code);
  } else if (w.Word2.empty()) {
    // no operand: the body alone
  } else if (w.Word3.empty()) {
    ok = OneOperand(c, code);
  } else {
    c.Stmt.Effects.Fail(SyntaxMessage(std::string(w.Word1) + " byte/bit"));
    ok = false;
  }
  if (!ok) return;
  AppendBody(code, body);
  c.Stmt.Code = std::move(code);
  c.State.CachedAddress = 0;
  c.State.RungClosed = true;
}
