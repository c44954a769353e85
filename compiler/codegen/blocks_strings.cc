// Instructions on addresses and runs of bytes that are inline code: MOVADD
// stores an operand's address as a pointer, MOVASC copies a text written in
// the statement into memory. The block routines (MOVBLK, CMPBLK, RESMEM) are
// the frame over their rows.
#include "compiler/codegen/blocks_strings.h"

#include <optional>
#include <string>
#include <string_view>

#include "compiler/codegen/data_frame.h"
#include "compiler/codegen/instruction_table.h"
#include "compiler/operands/operand_access.h"
#include "compiler/operands/operand_area.h"
#include "compiler/operands/operand_parser.h"
#include "compiler/state/compilation.h"

namespace {

constexpr size_t kMaxTextLength = 100;

// MOVADD's byte2, read the way a declaration reads it, so that a constant
// of any width is still known as a constant and gets its own message.
OperandInfo AddressOperand(Compilation& c, std::string_view text) {
  const std::string_view mnemonic = c.Stmt.Words.Word1;
  OperandInfo operand = ParseOperand(c, text, mnemonic, "=");
  TakeParse(c, text, operand);
  if (!operand.IsByte) {
    operand = ResolveOperand(c, text, mnemonic, "=");
    TakeParse(c, text, operand);
  }
  return operand;
}

// The text between the first two "|" of the line as written, with the three
// control characters replaced; nullopt unless 1 to 100 characters lie there.
std::optional<std::string> BarredText(std::string_view line) {
  size_t open = line.find('|');
  if (open == std::string_view::npos) return std::nullopt;
  size_t close = line.find('|', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  std::string text(line.substr(open + 1, close - open - 1));
  if (text.empty() || text.size() > kMaxTextLength) return std::nullopt;
  for (char& ch : text) {
    if (ch == '@') ch = 0x0D;
    else if (ch == '\\') ch = 0x0A;
    else if (ch == '^') ch = 0x0C;
  }
  return text;
}

// Copies the n bytes that follow the loop in code memory to DPTR upward,
// then jumps over them. R1 counts from the byte after MOVC to the text; R0
// counts the bytes down.
void EmitTextCopy(const std::string& text, StatementCode& body) {
  const auto n = static_cast<uint8_t>(text.size());
  constexpr int kCount = 0, kOffset = 1;
  StatementCode fetch, store;
  fetch.MovAR(kOffset).MovcAFromAPlusPc();
  store.MovxDptrFromA().IncR(kOffset).IncDptr();
  constexpr size_t kDjnz = StatementCode::kLength<"DJNZ R0,{r1}">,
                   kSjmp = StatementCode::kLength<"SJMP {r1}">;
  const auto to_text = static_cast<uint8_t>(store.size() + kDjnz + kSjmp);
  const auto back = static_cast<uint8_t>(-static_cast<int>(fetch.size() + store.size() + kDjnz));
  body.MovRImmediate(kCount, n).MovRImmediate(kOffset, to_text);
  body.Append(fetch).Append(store).DjnzR(kCount, back).Sjmp(n);
  for (char ch : text) body.Byte(static_cast<uint8_t>(ch));
}

}  // namespace

void HandleMOVADD(Compilation& c, const InstructionRow& row) {
  FrameOperands operands = BuildOperandCode(c, row);
  OperandInfo target = AddressOperand(c, c.Stmt.Words.Operand(2));
  // A word after byte2 is refused like every other extra operand.
  bool valid = operands.Valid && target.IsByte && !target.Indirect;
  if (!target.IsByte || target.Indirect || !RowOf(target.Area).PointerAddress)
    c.Stmt.Effects.Blame(c.ColumnsOf(c.Stmt.Words.Operand(2)));
  if (!CheckUsage(c, row, valid && c.Stmt.Words.Operand(3).empty())) return;
  if (!RowOf(target.Area).PointerAddress) {  // a constant has no address
    c.Stmt.Effects.Fail("Byte2 not valid: address not found");
    return;
  }
  NoteOperandUse(c, OperandUse::kAddress, 0, c.Stmt.Words.Operand(2), target);
  if (!CheckRung(c, row)) return;
  StatementCode body = operands.Pointer;
  body.MovAImmediate(target.AddrLo).MovxDptrFromA().IncDptr();
  body.MovAImmediate(target.AddrHi).MovxDptrFromA();
  EmitConditional(c, body);
}

void HandleMOVASC(Compilation& c, const InstructionRow& row) {
  FrameOperands operands = BuildOperandCode(c, row);
  // The text may hold blanks, so the words after the first operand are not
  // looked at.
  std::optional<std::string> text = BarredText(c.Stmt.SourceLine);
  if (!CheckUsage(c, row, operands.Valid && text) || !CheckRung(c, row)) return;
  StatementCode body = operands.Pointer;
  EmitTextCopy(*text, body);
  EmitConditional(c, body);
}
