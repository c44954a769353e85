#include "compiler/codegen/bit_operand.h"

#include "compiler/codegen/data_frame.h"
#include "compiler/codegen/instruction_table.h"
#include "compiler/operands/operand_access.h"
#include "compiler/operands/operand_area.h"
#include "compiler/state/compilation.h"

std::optional<OperandInfo> TakeBitOperand(Compilation& c, const InstructionRow& row, BitUse use) {
  const StatementWords& w = c.Stmt.Words;
  const std::string_view text = w.Word2;  // the first operand
  OperandInfo bit = BitOperand(c, text);
  const bool fits = bit.IsBit && (use == BitUse::kRead || RowOf(bit.Area).WritableBit);
  if (!fits) c.Stmt.Effects.Blame(c.ColumnsOf(text));
  if (!CheckUsage(c, row, fits && w.Word3.empty())) return std::nullopt;
  NoteOperandUse(c, use == BitUse::kRead ? OperandUse::kRead : OperandUse::kWrite, 0, text, bit);
  return bit;
}

std::optional<OperandInfo> TakeRungBitOperand(Compilation& c, const InstructionRow& row, BitUse use) {
  std::optional<OperandInfo> bit = TakeBitOperand(c, row, use);
  if (!bit || !CheckRung(c, row)) return std::nullopt;
  return bit;
}
