#include "compiler/codegen/bit_operand.h"

#include "compiler/codegen/data_frame.h"
#include "compiler/codegen/instruction_table.h"
#include "compiler/operands/operand_access.h"
#include "compiler/operands/operand_area.h"
#include "compiler/state/compilation.h"

std::optional<OperandInfo> TakeBitOperand(Compilation& c, const InstructionRow& row, BitUse use) {
  const StatementWords& w = c.Stmt.Words;
  OperandInfo bit = BitOperand(c, w.Operand(1));
  if (!bit.IsBit || (use == BitUse::kWrite && !RowOf(bit.Area).WritableBit))
    c.Stmt.Effects.Blame(c.ColumnsOf(w.Operand(1)));
  bool valid = bit.IsBit && w.Operand(2).empty() && (use == BitUse::kRead || RowOf(bit.Area).WritableBit);
  if (!CheckUsage(c, row, valid)) return std::nullopt;
  NoteOperandUse(c, use == BitUse::kRead ? OperandUse::kRead : OperandUse::kWrite, 0, w.Operand(1), bit);
  return bit;
}

std::optional<OperandInfo> TakeRungBitOperand(Compilation& c, const InstructionRow& row, BitUse use) {
  std::optional<OperandInfo> bit = TakeBitOperand(c, row, use);
  if (!bit || !CheckRung(c, row)) return std::nullopt;
  return bit;
}
