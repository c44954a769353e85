// TIM and CNT write the inputs of one counter block and leave the counting
// to the firmware: IN follows the rung on every pass; CKUP and the preset are
// written only while the rung is true. A timer is a counter of the 100-ms
// pulse bit.
#include "compiler/codegen/timers_counters.h"

#include <optional>
#include <string>
#include <string_view>

#include "compiler/codegen/bit_operand.h"
#include "compiler/codegen/data_frame.h"
#include "compiler/codegen/instruction_table.h"
#include "compiler/operands/operand_access.h"
#include "compiler/operands/operand_parser.h"
#include "compiler/state/compilation.h"
#include "compiler/statements/syntax_message.h"

namespace {

constexpr uint16_t kPulseByte = 0x9F00;  // T.100 is its bit 1
constexpr uint8_t kPulseBit = 1;
// Parks the rung result: the bit stack saves from kBitStackBase + 1 upward.
constexpr uint8_t kScratchBit = kBitStackBase;
constexpr uint8_t kInBit = 0, kCkupBit = 2;
constexpr int kPresetOffset = 3;  // FL, FH follow CB, CL, CH

struct Counter {
  uint16_t ControlByte;  // CB, which holds IN
  std::string Text;      // the operand as written, or the text its label stands for
};

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The first operand as the IN bit of a counter (C.n.IN, or a label for one).
std::optional<Counter> CounterOperand(Compilation& c) {
  const StatementWords& w = c.Stmt.Words;
  std::string text(w.Word2);
  OperandInfo bit = ParseOperand(c, text, w.Word1, w.Word2);
  TakeParse(c, w.Word2, bit);
  if (!bit.IsBit) {
    if (std::optional<std::string_view> declared = c.OperandLabels.Find(text))
      text = TrimRight(std::string(*declared));
    bit = ResolveOperand(c, w.Word2, w.Word1, w.Word2);
    TakeParse(c, w.Word2, bit);
  }
  if (!bit.IsBit || bit.Area != OperandArea::kCounterIn) {
    c.Stmt.Effects.Blame(c.ColumnsOf(w.Word2));
    return std::nullopt;
  }
  NoteOperandUse(c, OperandUse::kWrite, 0, w.Word2, bit);  // IN := C
  return Counter{static_cast<uint16_t>(bit.Address), text};
}

// The second usage message names the counter the statement resolved to.
std::string PresetUsageMessage(const InstructionRow& row, const Counter& counter, std::string_view tail) {
  return SyntaxMessage(std::string(row.Mnemonic) + "  " + counter.Text + std::string(tail));
}

// IN := C; then, while C is 1, CKUP := the count input and FL, FH := the
// preset that `preset_load` puts into `work`. C is as on entry afterwards.
StatementCode CounterDrive(uint16_t cb, uint16_t input_byte, uint8_t input_bit,
                           const StatementCode& preset_load, uint8_t work) {
  StatementCode code;
  code.MovDptr(cb).MovxAFromDptr().MovBitC(AccBit(kInBit)).MovxDptrFromA();
  StatementCode inputs;
  inputs.MovBitC(kScratchBit);
  inputs.MovDptr(input_byte).MovxAFromDptr().MovCBit(AccBit(input_bit));
  inputs.MovDptr(cb).MovxAFromDptr().MovBitC(AccBit(kCkupBit)).MovxDptrFromA();
  inputs.MovCBit(kScratchBit);
  inputs.Append(preset_load);
  inputs.MovDptr(cb);
  for (int i = 0; i < kPresetOffset; ++i) inputs.IncDptr();
  inputs.MovADirect(work).MovxDptrFromA();
  inputs.IncDptr().MovADirect(static_cast<uint8_t>(work + 1)).MovxDptrFromA();
  code.Jnc(static_cast<uint8_t>(inputs.size())).Append(inputs);
  return code;
}

}  // namespace

void HandleTIM(Compilation& c, const InstructionRow& row) {
  std::optional<Counter> counter = CounterOperand(c);
  if (!CheckUsage(c, row, counter && c.Stmt.Words.Operand(3).empty())) return;
  if (!CheckRung(c, row)) return;
  StatementCode preset;
  if (!LoadOperand(c, c.Stmt.Words.Operand(2), 2, kWork1, preset)) {
    c.Stmt.Effects.Fail(PresetUsageMessage(row, *counter, "  byte(x 0.1 second)"));
    return;
  }
  c.Stmt.Code = CounterDrive(counter->ControlByte, kPulseByte, kPulseBit, preset, kWork1);
  EndDataInstruction(c);
}

void HandleCNT(Compilation& c, const InstructionRow& row) {
  std::optional<Counter> counter = CounterOperand(c);
  if (!CheckUsage(c, row, counter && c.Stmt.Words.Operand(4).empty())) return;
  OperandInfo input = BitOperand(c, c.Stmt.Words.Operand(2));
  if (!input.IsBit) c.Stmt.Effects.Blame(c.ColumnsOf(c.Stmt.Words.Operand(2)));
  if (!CheckUsage(c, row, input.IsBit) || !CheckRung(c, row)) return;
  NoteOperandUse(c, OperandUse::kRead, 0, c.Stmt.Words.Operand(2), input);
  StatementCode preset;
  if (!LoadOperand(c, c.Stmt.Words.Operand(3), 2, kWork2, preset)) {
    c.Stmt.Effects.Fail(PresetUsageMessage(row, *counter, "  bit  byte"));
    return;
  }
  auto input_byte = static_cast<uint16_t>(input.Address);
  c.Stmt.Code = CounterDrive(counter->ControlByte, input_byte, input.BitNo, preset, kWork2);
  EndDataInstruction(c);
}
