#include "compiler/codegen/instruction_table.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "compiler/codegen/arithmetic.h"
#include "compiler/codegen/bit_logic.h"
#include "compiler/codegen/bit_outputs.h"
#include "compiler/codegen/blocks_strings.h"
#include "compiler/codegen/data_frame.h"
#include "compiler/codegen/driver_statements.h"
#include "compiler/codegen/flow.h"
#include "compiler/codegen/timers_counters.h"
#include "compiler/statements/syntax_message.h"

namespace {

constexpr Role D = Role::kDest, W1 = Role::kWork1, W2 = Role::kWork2, __ = Role::kNone;
constexpr Role AD = Role::kAddress;

constexpr const FirmwareRoutine* R(std::string_view name) { return FindFirmwareRoutine(name); }

// A row with its traits; most rows have none.
constexpr InstructionRow T(InstructionRow row, uint16_t traits) {
  row.Traits = traits;
  return row;
}
using namespace trait;

// A row whose block at byte1 has the length of its constant operand `n`.
constexpr InstructionRow Block(InstructionRow row, uint8_t n) {
  row.ConstantLength = n;
  return row;
}

// Rows grouped by family; a family member differs from its siblings only in
// width and routine.
constexpr InstructionRow kInstructions[] = {
    // Bit logic
    T({"LD", "L", "bit", HandleLD}, kStartsRung),
    T({"LDNOT", "LN", "bit", HandleLDNOT}, kStartsRung | kInverts),
    {"AND", "A", "bit", HandleAND},
    {"ANDNOT", "AN", "bit", HandleANDNOT},
    {"OR", "O", "bit", HandleOR},
    {"ORNOT", "ON", "bit", HandleORNOT},
    {"ANDLD", "AL", "", HandleANDLD},
    {"ORLD", "OL", "", HandleORLD},
    // Bit outputs
    T({"OUT", "=", "bit", HandleOUT}, kCoil | kKeepsRung),
    T({"OUTNOT", "=N", "bit", HandleOUTNOT}, kCoil | kKeepsRung),
    T({"SET", "S", "bit", HandleSET}, kKeepsRung),
    T({"RES", "R", "bit", HandleRES}, kKeepsRung),
    T({"CPL", "C", "bit", HandleCPL}, kKeepsRung),
    T({"NOP", "", "", HandleNOP}, kKeepsRung),
    // Flow
    T({"JMP", "", "", HandleJMP}, kOpensBlock | kKeepsRung),
    T({"JME", "", "", HandleJME}, kClosesBlock),
    T({"GOTO", "", "Label(max 32 car)", HandleGOTO}, kJumps | kKeepsRung),
    T({"GOSUB", "", "Label(max 32 car)", HandleGOSUB}, kCalls),
    {"SFR", "", "byte", HandleSFR, 1, {D, __, __}, R("SFR")},
    // Byte and word operations
    {"ANDB", "", "byte1 byte2 byte3", HandleDataInstruction, 1, {D, W1, W2}, R("ANDB")},
    {"ORB", "", "byte1 byte2 byte3", HandleDataInstruction, 1, {D, W1, W2}, R("ORB")},
    {"XORB", "", "byte1 byte2 byte3", HandleDataInstruction, 1, {D, W1, W2}, R("XORB")},
    {"CPLB", "", "byte", HandleDataInstruction, 1, {D, __, __}, R("CPLB")},
    {"SWAP", "", "byte", HandleSWAP, 1, {D, __, __}},
    {"MOV1", "", "byte1 byte2", HandleDataInstruction, 1, {D, W1, __}, R("MOV1")},
    {"MOV2", "", "byte1 byte2", HandleDataInstruction, 2, {D, W1, __}, R("MOV2")},
    {"MOV4", "", "byte1 byte2", HandleDataInstruction, 4, {D, W1, __}, R("MOV4")},
    {"CMP1", "", "byte1 byte2", HandleDataInstruction, 1, {W1, W2, __}, R("CMP1")},
    {"CMP2", "", "byte1 byte2", HandleDataInstruction, 2, {W1, W2, __}, R("CMP2")},
    {"CMP4", "", "byte1 byte2", HandleDataInstruction, 4, {W1, W2, __}, R("CMP4")},
    {"BINBCD1", "", "byte1 byte2", HandleDataInstruction, 1, {D, W1, __}, R("BINBCD1")},
    {"BINBCD2", "", "byte1 byte2", HandleDataInstruction, 2, {D, W1, __}, R("BINBCD2")},
    {"BINBCD4", "", "byte1 byte2", HandleDataInstruction, 4, {D, W1, __}, R("BINBCD4")},
    {"BCDBIN1", "", "byte1 byte2", HandleDataInstruction, 1, {D, W1, __}, R("BCDBIN1")},
    {"BCDBIN2", "", "byte1 byte2", HandleDataInstruction, 2, {D, W1, __}, R("BCDBIN2")},
    {"BCDBIN4", "", "byte1 byte2", HandleDataInstruction, 4, {D, W1, __}, R("BCDBIN4")},
    {"INC1", "", "byte", HandleDataInstruction, 1, {D, __, __}, R("INC1")},
    {"INC2", "", "byte", HandleDataInstruction, 2, {D, __, __}, R("INC2")},
    {"INC4", "", "byte", HandleDataInstruction, 4, {D, __, __}, R("INC4")},
    {"DEC1", "", "byte", HandleDataInstruction, 1, {D, __, __}, R("DEC1")},
    {"DEC2", "", "byte", HandleDataInstruction, 2, {D, __, __}, R("DEC2")},
    {"DEC4", "", "byte", HandleDataInstruction, 4, {D, __, __}, R("DEC4")},
    {"NEG1", "", "byte", HandleDataInstruction, 1, {D, __, __}, R("NEG1")},
    {"NEG2", "", "byte", HandleDataInstruction, 2, {D, __, __}, R("NEG2")},
    {"NEG4", "", "byte", HandleDataInstruction, 4, {D, __, __}, R("NEG4")},
    {"ABS1", "", "byte1 byte2", HandleDataInstruction, 1, {D, W1, __}, R("ABS1")},
    {"ABS2", "", "byte1 byte2", HandleDataInstruction, 2, {D, W1, __}, R("ABS2")},
    {"ABS4", "", "byte1 byte2", HandleDataInstruction, 4, {D, W1, __}, R("ABS4")},
    // Arithmetic
    {"ADD1", "", "byte1 byte2 byte3", HandleDataInstruction, 1, {D, W1, W2}, R("ADD1")},
    {"ADD2", "", "byte1 byte2 byte3", HandleDataInstruction, 2, {D, W1, W2}, R("ADD2")},
    {"ADD4", "", "byte1 byte2 byte3", HandleDataInstruction, 4, {D, W1, W2}, R("ADD4")},
    {"SUB1", "", "byte1 byte2 byte3", HandleDataInstruction, 1, {D, W1, W2}, R("SUB1")},
    {"SUB2", "", "byte1 byte2 byte3", HandleDataInstruction, 2, {D, W1, W2}, R("SUB2")},
    {"SUB4", "", "byte1 byte2 byte3", HandleDataInstruction, 4, {D, W1, W2}, R("SUB4")},
    {"MUL1", "", "byte1 byte2 byte3", HandleDataInstruction, 1, {D, W1, W2}, R("MUL1")},
    {"MUL2", "", "byte1 byte2 byte3", HandleDataInstruction, 2, {D, W1, W2}, R("MUL2")},
    {"MUL4", "", "byte1 byte2 byte3", HandleDataInstruction, 4, {D, W1, W2}, R("MUL4")},
    {"DIV1", "", "byte1 byte2 byte3", HandleDataInstruction, 1, {D, W1, W2}, R("DIV1")},
    {"DIV2", "", "byte1 byte2 byte3", HandleDataInstruction, 2, {D, W1, W2}, R("DIV2")},
    {"DIV4", "", "byte1 byte2 byte3", HandleDataInstruction, 4, {D, W1, W2}, R("DIV4")},
    {"RCL1", "R1", "byte", HandleRCL, 1, {W1, __, __}, R("RCL1")},
    {"RCL2", "R2", "byte", HandleRCL, 2, {W1, __, __}, R("RCL2")},
    {"RCL4", "R4", "byte", HandleRCL, 4, {W1, __, __}, R("RCL4")},
    {"STO1", "S1", "byte", HandleSTO, 1, {D, __, __}, R("STO1")},
    {"STO2", "S2", "byte", HandleSTO, 2, {D, __, __}, R("STO2")},
    {"STO4", "S4", "byte", HandleSTO, 4, {D, __, __}, R("STO4")},
    {"ADD", "+", "", HandleDataInstruction, 0, {__, __, __}, R("ADD")},
    {"SUB", "-", "", HandleDataInstruction, 0, {__, __, __}, R("SUB")},
    {"MUL", "*", "", HandleDataInstruction, 0, {__, __, __}, R("MUL")},
    {"DIV", "/", "", HandleDataInstruction, 0, {__, __, __}, R("DIV")},
    {"CMP", "?", "", HandleDataInstruction, 0, {__, __, __}, R("CMP")},
    // Blocks and strings
    {"MOVADD", "", "byte1 byte2", HandleMOVADD, 2, {D, __, __}},
    T({"MOVASC", "", "byte |string (max 100 car)|", HandleMOVASC, 1, {D, __, __}}, kTextOperand),
    Block({"MOVBLK", "", "byte1 byte2 byte3", HandleDataInstruction, 1, {D, AD, W2}, R("MOVBLK")}, 3),
    Block({"CMPBLK", "", "byte1 byte2 byte3", HandleDataInstruction, 1, {D, AD, W2}, R("CMPBLK")}, 3),
    Block({"RESMEM", "", "byte1 byte2", HandleDataInstruction, 1, {D, W1, __}, R("RESMEM")}, 2),
    // Timers and counters
    T({"TIM", "", " C.*.IN  byte(x100ms)", HandleTIM, 0, {__, __, __}, nullptr, Variant::kAll, 0, 0, "T.100"},
      kCounterDriver | kKeepsRung),
    T({"CNT", "", " C.*.IN  bit  byte", HandleCNT}, kCounterDriver | kKeepsRung),
    // Driver statements
    {"PASSW", "", "string(max 8)", HandlePASSW},
    {"INCLUDE", "", "file.PRG", HandleINCLUDE},
    // System instructions and the ZRV variant
    {"RESWD", "", "", HandleDataInstruction, 0, {__, __, __}, R("RESWD")},
    {"IOREFR", "", "", HandleDataInstruction, 0, {__, __, __}, R("IOREFR"), Variant::kNotZrv},
    {"READ1", "", "byte1 byte2", HandleDataInstruction, 1, {D, W1, __}, R("READ1"), Variant::kZrvOnly},
    {"READ2", "", "byte1 byte2", HandleDataInstruction, 2, {D, W1, __}, R("READ2"), Variant::kZrvOnly},
    {"READ4", "", "byte1 byte2", HandleDataInstruction, 4, {D, W1, __}, R("READ4"), Variant::kZrvOnly},
    {"WRITE1", "", "byte1 byte2", HandleDataInstruction, 1, {W1, W2, __}, R("WRITE1"), Variant::kZrvOnly},
    {"WRITE2", "", "byte1 byte2", HandleDataInstruction, 2, {W1, W2, __}, R("WRITE2"), Variant::kZrvOnly},
    {"WRITE4", "", "byte1 byte2", HandleDataInstruction, 4, {W1, W2, __}, R("WRITE4"), Variant::kZrvOnly},
    // End of the program or of a subroutine
    T({"END", "", "", HandleEND}, kEnds),
    T({"RET", "", "", HandleEND}, kEnds),
};

// The index of mnemonics and short forms, probed once per statement. Each
// has at most 8 characters, so a word is looked up as its bytes packed into
// one number (with its length, as a word may hold NUL bytes): one multiply
// and mostly one compare, where a string hash map hashed and compared bytes.
class MnemonicIndex {
 public:
  static constexpr size_t kMaxLength = 8;
  constexpr MnemonicIndex() {
    for (const InstructionRow& row : kInstructions) {
      Add(row.Mnemonic, &row);
      if (!row.ShortForm.empty()) Add(row.ShortForm, &row);
    }
  }
  constexpr const InstructionRow* Find(std::string_view word) const {
    if (word.empty() || word.size() > kMaxLength) return nullptr;
    const uint64_t key = Key(word);
    for (size_t i = SlotOf(key);; i = (i + 1) % kSlots) {
      const Slot& slot = Slots[i];
      if (!slot.Row) return nullptr;
      if (slot.Key == key && slot.Length == word.size()) return slot.Row;
    }
  }

 private:
  struct Slot {
    uint64_t Key = 0;
    size_t Length = 0;
    const InstructionRow* Row = nullptr;
  };
  static constexpr size_t kSlots = 512;  // about a third full

  // The word's bytes (1..8) as one number, the first the least significant:
  // two overlapping groups of four bytes, or three single bytes, instead of
  // a copy of a varying length.
  static constexpr uint64_t Key(std::string_view word) {
    const size_t n = word.size();
    if (n >= 4) return Four(word, 0) | static_cast<uint64_t>(Four(word, n - 4)) << (8 * (n - 4));
    return Byte(word, 0) | static_cast<uint64_t>(Byte(word, n / 2)) << (8 * (n / 2)) |
           static_cast<uint64_t>(Byte(word, n - 1)) << (8 * (n - 1));
  }
  static constexpr uint32_t Byte(std::string_view word, size_t i) {
    return static_cast<unsigned char>(word[i]);
  }
  static constexpr uint32_t Four(std::string_view word, size_t i) {
    if
      !consteval {
        if constexpr (std::endian::native == std::endian::little) {
          uint32_t four;  // one load where the build allows it
          std::memcpy(&four, word.data() + i, sizeof four);
          return four;
        }
      }
    return Byte(word, i) | Byte(word, i + 1) << 8 | Byte(word, i + 2) << 16 | Byte(word, i + 3) << 24;
  }
  static constexpr size_t SlotOf(uint64_t key) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 55);
  }

  // The first row of a name wins, in the table's order.
  constexpr void Add(std::string_view name, const InstructionRow* row) {
    if (name.size() > kMaxLength) std::abort();  // a row this index cannot hold
    if (Find(name)) return;
    size_t i = SlotOf(Key(name));
    while (Slots[i].Row) i = (i + 1) % kSlots;
    Slots[i] = {Key(name), name.size(), row};
  }

  std::array<Slot, kSlots> Slots{};
};

// Built by the compiler: no guard or start-up work at run time.
constexpr MnemonicIndex kIndex;

}  // namespace

const InstructionRow* FindInstruction(std::string_view word) { return kIndex.Find(word); }

const InstructionRow* InstructionTableBegin() { return std::begin(kInstructions); }
const InstructionRow* InstructionTableEnd() { return std::end(kInstructions); }

std::string UsageMessage(const InstructionRow& row, std::string_view gap) {
  std::string form(row.Mnemonic);
  if (!row.Syntax.empty()) form.append(" ").append(row.Syntax);
  return SyntaxMessage(form, gap);
}

std::string MissingRungMessage(const InstructionRow& row) {
  return std::string(row.Mnemonic) + " requires at least one previous LD(NOT)";
}
