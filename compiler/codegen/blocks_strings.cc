// Instructions on addresses and runs of bytes that are inline code: MOVADD
// stores an operand's address as a pointer, MOVASC copies a text written in
// the statement into memory. The block routines (MOVBLK, CMPBLK, RESMEM) are
// the frame over their rows.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "compiler/codegen/data_frame.h"
#include "compiler/codegen/handlers.h"
#include "compiler/operands/operand_access.h"
#include "compiler/state/compilation.h"
#include "compiler/operands/operand_parser.h"

namespace {

constexpr size_t kMaxTextLength = 100;

// Every byte area has an address a pointer can hold; constants have none.
bool HasPointerAddress(std::string_view area) {
  static constexpr std::array<std::string_view, 12> kAreas = {
      "0-31", "M", "H", "X", "FL", "FH", "CL", "CH", "CB", "SXS", "W", "A"};
  return std::find(kAreas.begin(), kAreas.end(), area) != kAreas.end();
}

// MOVADD's byte2, read the way a declaration reads it, so that a constant
// of any width is still known as a constant and gets its own message.
OperandInfo AddressOperand(Compilation& c, std::string_view text) {
  const std::string& mnemonic = c.stmt.words.Word1;
  OperandInfo operand = ParseOperand(c, text, mnemonic, "=");
  if (!operand.IsByte) operand = ResolveOperand(c, text, mnemonic, "=");
  return operand;
}

// The text between the first two "|" of the line as written, with the three
// control characters replaced; nullopt unless 1 to 100 characters lie there.
std::optional<std::string> BarredText(const std::string& line) {
  size_t open = line.find('|');
  if (open == std::string::npos) return std::nullopt;
  size_t close = line.find('|', open + 1);
  if (close == std::string::npos) return std::nullopt;
  std::string text = line.substr(open + 1, close - open - 1);
  if (text.empty() || text.size() > kMaxTextLength) return std::nullopt;
  for (char& ch : text) {
    if (ch == '@') ch = 0x0D;
    else if (ch == '\\') ch = 0x0A;
    else if (ch == '^') ch = 0x0C;
  }
  return text;
}

// Copies the n bytes that follow the loop in code memory to DPTR upward,
// then jumps over them.
void EmitTextCopy(const std::string& text, StatementCode& body) {
  const auto n = static_cast<uint8_t>(text.size());
  body.Bytes({0x78, n});     // MOV R0,#n
  body.Bytes({0x79, 0x07});  // MOV R1,#7: the text's offset from the byte after MOVC
  body.Byte(0xE9);           // MOV A,R1
  body.Byte(0x83);           // MOVC A,@A+PC
  body.MovxDptrFromA();
  body.Byte(0x09);           // INC R1
  body.IncDptr();
  body.Bytes({0xD8, 0xF9});  // DJNZ R0,back to MOV A,R1
  body.Bytes({0x80, n});     // SJMP over the text
  for (char ch : text) body.Byte(static_cast<uint8_t>(ch));
}

}  // namespace

void HandleMOVADD(Compilation& c, const InstructionRow& row) {
  FrameOperands operands = BuildOperandCode(c, row);
  OperandInfo target = AddressOperand(c, c.stmt.words.Operand(2));
  // A word after byte2 is refused like every other extra operand.
  bool valid = !c.stmt.OperandError && target.IsByte && !target.Indirect;
  if (!CheckUsage(c, row, valid && c.stmt.words.Operand(3).empty())) return;
  if (!HasPointerAddress(target.Area)) {
    c.stmt.ErrorText = "Byte2 not valid: address not found";
    return;
  }
  NoteOperandUse(c, OperandUse::kAddress, 0, c.stmt.words.Operand(2), target);
  if (!CheckRung(c, row)) return;
  StatementCode body = operands.pointer;
  body.MovAImmediate(target.AddrLo).MovxDptrFromA().IncDptr();
  body.MovAImmediate(target.AddrHi).MovxDptrFromA();
  EmitConditional(c, body);
}

void HandleMOVASC(Compilation& c, const InstructionRow& row) {
  FrameOperands operands = BuildOperandCode(c, row);
  // The text may hold blanks, so the words after the first operand are not
  // looked at.
  std::optional<std::string> text = BarredText(c.stmt.SourceLine);
  if (!CheckUsage(c, row, !c.stmt.OperandError && text) || !CheckRung(c, row)) return;
  StatementCode body = operands.pointer;
  EmitTextCopy(*text, body);
  EmitConditional(c, body);
}
