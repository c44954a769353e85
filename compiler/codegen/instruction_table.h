#pragma once
// The instruction table: one row per mnemonic, with its short form, the
// operand part of its "Use syntax:" message, its handler, and for the data
// instructions the operand roles, the width and the firmware routine. The
// dispatch finds a row through one hash map built from this table.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/code/firmware_routines.h"

struct Compilation;
struct InstructionRow;

// A statement handler, declared in the header of its source and named only
// by this table. It is called with StatementCode and the statement's effects
// cleared; it ends with StatementCode set (possibly empty) or a failure in the
// effects, and records everything else it does there (the loop commits it):
// it never writes the object image or the label tables itself.
using Handler = void (*)(Compilation& c, const InstructionRow& row);

// Where a data instruction puts an operand (byte1..byte3).
enum class Role : uint8_t {
  kNone,
  kDest,     // PointToOperand: DPTR on it
  kWork1,    // LoadOperand into WORK1
  kWork2,    // LoadOperand into WORK2
  kAddress,  // LoadOperandAddress: its address into WORK1
};

// Which logic variants know the instruction.
enum class Variant : uint8_t { kAll, kNotZrv, kZrvOnly };

// What an instruction does to the flow, the rung result (C) and the bits it
// names, as the readers of placed statements (warnings, listings) need it.
// Flags of one uint16_t.
namespace trait {
inline constexpr uint16_t kCoil = 1 << 0;           // writes its bit on every pass, whatever the rung
inline constexpr uint16_t kCounterDriver = 1 << 1;  // writes its counter's IN bit on every pass
inline constexpr uint16_t kStartsRung = 1 << 2;     // C becomes its bit...
inline constexpr uint16_t kInverts = 1 << 3;        // ...or the bit's complement
inline constexpr uint16_t kKeepsRung = 1 << 4;      // leaves C as it found it
inline constexpr uint16_t kOpensBlock = 1 << 5;     // skips to its closing statement while C is 1
inline constexpr uint16_t kClosesBlock = 1 << 6;    // where an open block goes on
inline constexpr uint16_t kJumps = 1 << 7;          // jumps to a program label while C is 1
inline constexpr uint16_t kCalls = 1 << 8;          // calls a program label while C is 1
inline constexpr uint16_t kEnds = 1 << 9;           // returns: the program or a subroutine ends
inline constexpr uint16_t kTextOperand = 1 << 10;   // the words after byte1 are text, no operands
}  // namespace trait

struct InstructionRow {
  std::string_view Mnemonic;
  std::string_view ShortForm;  // empty when none
  std::string_view Syntax;     // operands of the usage message; empty when none
  Handler Handler_;
  uint8_t Width = 0;  // 1, 2 or 4 for data instructions
  std::array<Role, 3> Roles{Role::kNone, Role::kNone, Role::kNone};
  const FirmwareRoutine* Routine = nullptr;
  Variant Variant_ = Variant::kAll;
  uint16_t Traits = 0;  // trait::k... flags
  bool Has(uint16_t traits) const { return (Traits & traits) == traits; }
  // The operand (1..3) whose constant counts the bytes of the block at
  // byte1 (RESMEM: 2); 0 when none does.
  uint8_t ConstantLength = 0;
  // An operand the code reads without naming it (TIM counts T.100).
  std::string_view Implicit;
};

// The row whose mnemonic or short form is `word` exactly; null if none.
const InstructionRow* FindInstruction(std::string_view word);
// The whole table, for tests and tools.
const InstructionRow* InstructionTableBegin();
const InstructionRow* InstructionTableEnd();

// "Use syntax:   " + mnemonic [+ " " + syntax] + gap + "'comment".
std::string UsageMessage(const InstructionRow& row, std::string_view gap = "   ");
// mnemonic + " requires at least one previous LD(NOT)".
std::string MissingRungMessage(const InstructionRow& row);
