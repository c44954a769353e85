// The combining instructions of a rung. C holds the top of the bit stack;
// LD pushes the older value into bit 0x70 + depth, ANDLD/ORLD combine C with
// the value the last LD saved. The stack exists only at compile time: no
// instruction pops at run time, a new rung overwrites from 0x71 upward.
#include "compiler/codegen/bit_logic.h"

#include <string>

#include "compiler/codegen/bit_operand.h"
#include "compiler/codegen/data_frame.h"
#include "compiler/codegen/instruction_table.h"
#include "compiler/operands/operand_access.h"
#include "compiler/state/compilation.h"

namespace {

// LD and LDNOT: a closed rung starts a new stack; a full one refuses.
void Load(Compilation& c, const InstructionRow& row, bool negate) {
  std::optional<OperandInfo> bit = TakeBitOperand(c, row, BitUse::kRead);
  if (!bit) return;
  CompilerState& s = c.State;
  const int depth = s.RungClosed ? 0 : s.BitDepth;
  if (depth >= kBitStackDepth) {
    c.Stmt.Effects.Fail("Too many LD(NOT) instructions: stack owerflow");
    return;
  }
  StatementCode& code = c.Stmt.Code;
  FetchBitByte(c, *bit, code);
  if (depth > 0) code.MovBitC(static_cast<uint8_t>(kBitStackBase + depth));
  code.MovCBit(AccBit(bit->BitNo));
  if (negate) code.CplC();
  s.RungClosed = false;
  s.BitDepth = depth + 1;
}

// AND, ANDNOT, OR, ORNOT: C op ACC.b, on any rung that has a value.
// Inlined into each handler: the operation is then a known call.
[[gnu::always_inline]] inline void Combine(Compilation& c, const InstructionRow& row,
                                           BitOperation operation) {
  std::optional<OperandInfo> bit = TakeRungBitOperand(c, row, BitUse::kRead);
  if (!bit) return;
  FetchBitByte(c, *bit, c.Stmt.Code);
  (c.Stmt.Code.*operation)(AccBit(bit->BitNo));
}

// ANDLD, ORLD: C op the value saved by the LD that raised the depth.
void CombineStack(Compilation& c, const InstructionRow& row, BitOperation operation) {
  if (!CheckUsage(c, row, c.Stmt.Words.Operand(1).empty())) return;
  CompilerState& s = c.State;
  if (s.BitDepth < 2) {
    c.Stmt.Effects.Fail(std::string(row.Mnemonic) + " requires two or more values in bit stack");
    return;
  }
  (c.Stmt.Code.*operation)(static_cast<uint8_t>(kBitStackBase + s.BitDepth - 1));
  --s.BitDepth;
}

}  // namespace

void HandleLD(Compilation& c, const InstructionRow& row) { Load(c, row, false); }
void HandleLDNOT(Compilation& c, const InstructionRow& row) { Load(c, row, true); }
void HandleAND(Compilation& c, const InstructionRow& row) { Combine(c, row, &StatementCode::AnlCBit); }
void HandleANDNOT(Compilation& c, const InstructionRow& row) { Combine(c, row, &StatementCode::AnlCNotBit); }
void HandleOR(Compilation& c, const InstructionRow& row) { Combine(c, row, &StatementCode::OrlCBit); }
void HandleORNOT(Compilation& c, const InstructionRow& row) { Combine(c, row, &StatementCode::OrlCNotBit); }
void HandleANDLD(Compilation& c, const InstructionRow& row) { CombineStack(c, row, &StatementCode::AnlCBit); }
void HandleORLD(Compilation& c, const InstructionRow& row) { CombineStack(c, row, &StatementCode::OrlCBit); }
