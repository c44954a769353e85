// The outputs that end a rung. Each reads the byte of its bit (unless the
// accumulator already holds it), changes the bit in A and writes the byte
// back. OUT/OUTNOT always run; SET/RES/CPL sit behind a JNC and act only
// while the rung is true.
#include "compiler/codegen/bit_outputs.h"

#include "compiler/codegen/bit_operand.h"
#include "compiler/codegen/data_frame.h"
#include "compiler/codegen/instruction_table.h"
#include "compiler/operands/operand_access.h"
#include "compiler/state/compilation.h"

namespace {

// OUT, OUTNOT: ACC.b := C (complemented), written back; the byte stays cached.
void Output(Compilation& c, const InstructionRow& row, bool negate) {
  std::optional<OperandInfo> bit = TakeRungBitOperand(c, row, BitUse::kWrite);
  if (!bit) return;
  StatementCode& code = c.Stmt.Code;
  FetchBitByte(c, *bit, code);
  code.MovBitC(AccBit(bit->BitNo));
  if (negate) code.CplBit(AccBit(bit->BitNo));
  code.MovxDptrFromA();
  c.State.RungClosed = true;
}

// SET, RES, CPL: the change, and the fetch when one is needed, run only
// while C is 1.
void ConditionalChange(Compilation& c, const InstructionRow& row, BitOperation operation) {
  std::optional<OperandInfo> bit = TakeRungBitOperand(c, row, BitUse::kWrite);
  if (!bit) return;
  const bool cached = bit->Address == c.State.CachedAddress;
  // The JNC's distance is set once the body behind it is written.
  StatementCode& code = c.Stmt.Code;
  code.Jnc(0);
  const size_t body = code.size();
  FetchBitByte(c, *bit, code);
  (code.*operation)(AccBit(bit->BitNo));
  code.MovxDptrFromA();
  code[body - 1] = static_cast<uint8_t>(code.size() - body);
  // A fetch behind the JNC has not run when the rung was false.
  if (!cached) c.State.CachedAddress = 0;
  c.State.RungClosed = true;
}

}  // namespace

void HandleOUT(Compilation& c, const InstructionRow& row) { Output(c, row, false); }
void HandleOUTNOT(Compilation& c, const InstructionRow& row) { Output(c, row, true); }
void HandleSET(Compilation& c, const InstructionRow& row) {
  ConditionalChange(c, row, &StatementCode::SetbBit);
}
void HandleRES(Compilation& c, const InstructionRow& row) {
  ConditionalChange(c, row, &StatementCode::ClrBit);
}
void HandleCPL(Compilation& c, const InstructionRow& row) {
  ConditionalChange(c, row, &StatementCode::CplBit);
}

void HandleNOP(Compilation& c, const InstructionRow& row) {
  if (!CheckUsage(c, row, c.Stmt.Words.Operand(1).empty())) return;
  c.Stmt.Code.Nop();
}
