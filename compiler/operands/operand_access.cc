// Operand access fragments. Which areas an operation accepts is the area
// table's: a destination asks its row's destination widths, a source its
// source widths.
#include "compiler/operands/operand_access.h"

#include <optional>
#include <string_view>

#include "compiler/operands/operand_area.h"
#include "compiler/operands/operand_parser.h"
#include "compiler/state/compilation.h"

namespace {

// The byte operand `text` if its row's `widths` column holds `width`.
std::optional<OperandInfo> AcceptedOperand(Compilation& c, std::string_view text, Widths AreaRow::*widths,
                                           int width) {
  const OperandInfo operand = ByteOperand(c, text);
  if (!operand.IsByte || !HasWidth(RowOf(operand.Area).*widths, width)) {
    c.Stmt.Effects.Blame(c.ColumnsOf(text));
    return std::nullopt;
  }
  return operand;
}

}  // namespace

void EmitPointer(const OperandInfo& operand, StatementCode& out) {
  out.MovDptr(static_cast<uint16_t>(operand.Address));
  if (!operand.Indirect) return;
  // The two bytes at a hold the real address, low byte first.
  out.MovxAFromDptr()
      .MovDirectA(cpu8051::kB)
      .IncDptr()
      .MovxAFromDptr()
      .MovDirectA(cpu8051::kDph)
      .MovDirectDirect(cpu8051::kDpl, cpu8051::kB);
}

void NoteOperandUse(Compilation& c, OperandUse::Kind use, int width, std::string_view text,
                    const OperandInfo& operand) {
  const AreaRow& area = RowOf(operand.Area);
  uint32_t address = operand.Address;
  if (area.Constant) {
    address = 0;
    for (int i = 3; i >= 0; --i) address = address << 8 | operand.ConstBytes[static_cast<size_t>(i)];
  }
  const std::string_view label =
      operand.LabelEntry == OperandInfo::kNoLabel ? std::string_view() : text.substr(text[0] == '@' ? 1 : 0);
  c.Stmt.Effects.Use({use, width, text, area.Name, address, operand.IsBit ? operand.BitNo : -1,
                      operand.Indirect, area.Constant, label, CounterNumber(operand), c.ColumnsOf(text)});
}

bool PointToOperand(Compilation& c, std::string_view text, int width, StatementCode& out) {
  auto operand = AcceptedOperand(c, text, &AreaRow::Destination, width);
  if (!operand) return false;
  NoteOperandUse(c, OperandUse::kWrite, width, text, *operand);
  EmitPointer(*operand, out);
  return true;
}

bool LoadOperand(Compilation& c, std::string_view text, int width, uint8_t work, StatementCode& out) {
  auto operand = AcceptedOperand(c, text, &AreaRow::Source, width);
  if (!operand) return false;
  NoteOperandUse(c, OperandUse::kRead, width, text, *operand);
  if (RowOf(operand->Area).Constant) {
    // Bytes past a narrower constant's own width are 0.
    for (int i = 0; i < width; ++i) {
      out.MovDirectImmediate(static_cast<uint8_t>(work + i), operand->ConstBytes[i]);
    }
    return true;
  }
  EmitPointer(*operand, out);
  out.MovxAFromDptr().MovDirectA(work);
  for (int i = 1; i < width; ++i) {
    out.IncDptr().MovxAFromDptr().MovDirectA(static_cast<uint8_t>(work + i));
  }
  return true;
}

bool LoadOperandAddress(Compilation& c, std::string_view text, StatementCode& out) {
  // The block routines take the address of any byte that may be written.
  auto operand = AcceptedOperand(c, text, &AreaRow::Destination, 1);
  if (!operand) return false;
  NoteOperandUse(c, OperandUse::kAddress, 0, text, *operand);
  if (!operand->Indirect) {
    out.MovDirectImmediate(kWork1 + 1, operand->AddrHi).MovDirectImmediate(kWork1, operand->AddrLo);
    return true;
  }
  // The address meant is the pointer stored at the operand.
  out.MovDptr(static_cast<uint16_t>(operand->Address))
      .MovxAFromDptr()
      .MovDirectA(kWork1)
      .IncDptr()
      .MovxAFromDptr()
      .MovDirectA(kWork1 + 1);
  return true;
}

void FetchBitByte(Compilation& c, const OperandInfo& bit, StatementCode& out) {
  if (bit.Address == c.State.CachedAddress) return;
  out.MovDptr(static_cast<uint16_t>(bit.Address)).MovxAFromDptr();
  c.State.CachedAddress = bit.Address;
}
