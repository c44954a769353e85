#pragma once
// The operand check that every bit instruction starts with: the word after
// the mnemonic must be a bit operand (a label for one is resolved), nothing
// may follow it, and an output needs a bit the program may write.
#include <cstdint>
#include <optional>

#include "compiler/codegen/data_frame.h"
#include "compiler/operands/operand_parser.h"
#include "compiler/state/compilation.h"

class StatementCode;
struct Compilation;
struct InstructionRow;

enum class BitUse { kRead, kWrite };

std::optional<OperandInfo> TakeRungBitOperandGenerally(Compilation& c, const InstructionRow& row, BitUse use);

// The statement's bit operand; nullopt with ErrorText = the row's usage
// message when it is missing, not a bit, followed by a word, or (kWrite)
// of an area whose bits the firmware keeps.
std::optional<OperandInfo> TakeBitOperand(Compilation& c, const InstructionRow& row, BitUse use);

// The same for an instruction that works on the rung's value: after the
// operand, a rung must be open (ErrorText says so otherwise). The usual
// plain bit is taken inline; every other text, and every error, by
// TakeRungBitOperandGenerally.
inline std::optional<OperandInfo> TakeRungBitOperand(Compilation& c, const InstructionRow& row, BitUse use) {
  const StatementWords& w = c.Stmt.Words;
  if (OperandInfo plain;
      w.Word3.empty() && MayBePlainBit(w.Word2) && TakePlainBit(c, w.Word2, use == BitUse::kWrite, plain)) {
    if (CheckRung(c, row)) return plain;
    return std::nullopt;
  }
  return TakeRungBitOperandGenerally(c, row, use);
}

// A StatementCode emitter that takes a bit address (ANL C,bit; SETB bit ...).
using BitOperation = StatementCode& (StatementCode::*)(uint8_t bit);

// Bit 0x70 + d of internal RAM keeps the value pushed at stack depth d.
inline constexpr uint8_t kBitStackBase = 0x70;
inline constexpr int kBitStackDepth = 8;
