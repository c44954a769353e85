#include "compiler/codegen/bit_operand.h"

#include "compiler/codegen/data_frame.h"
#include "compiler/codegen/instruction_table.h"
#include "compiler/operands/operand_access.h"
#include "compiler/operands/operand_area.h"
#include "compiler/state/compilation.h"

namespace {

// TakeBitOperand, written once for both entries.
[[gnu::always_inline]] inline std::optional<OperandInfo> TakeBit(Compilation& c, const InstructionRow& row,
                                                                 BitUse use) {
  const StatementWords& w = c.Stmt.Words;
  const std::string_view text = w.Word2;  // the first operand
  const OperandInfo bit = BitOperand(c, text);
  const bool fits = bit.IsBit && (use == BitUse::kRead || RowOf(bit.Area).WritableBit);
  if (!fits) c.Stmt.Effects.Blame(c.ColumnsOf(text));
  if (!CheckUsage(c, row, fits && w.Word3.empty())) return std::nullopt;
  NoteOperandUse(c, use == BitUse::kRead ? OperandUse::kRead : OperandUse::kWrite, 0, text, bit);
  return bit;
}

}  // namespace

std::optional<OperandInfo> TakeBitOperand(Compilation& c, const InstructionRow& row, BitUse use) {
  const StatementWords& w = c.Stmt.Words;
  if (OperandInfo plain;
      w.Word3.empty() && MayBePlainBit(w.Word2) && TakePlainBit(c, w.Word2, use == BitUse::kWrite, plain))
    return plain;
  return TakeBit(c, row, use);
}

std::optional<OperandInfo> TakeRungBitOperandGenerally(Compilation& c, const InstructionRow& row,
                                                       BitUse use) {
  std::optional<OperandInfo> bit = TakeBit(c, row, use);
  if (bit && !CheckRung(c, row)) bit.reset();
  return bit;
}
