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

// What readers of a placed statement know of its instruction beyond its
// operand uses.
struct InstructionTraits {
  bool Coil = false;           // OUT, OUTNOT: the rung's result into a bit
  bool CounterDriver = false;  // TIM, CNT: drive a timer/counter's IN bit
  bool EndsBlock = false;      // END, RET: no statement after it runs unless jumped to
  bool ClosesJump = false;     // JME: where its JMP goes
  bool TextOperand = false;    // MOVASC: the words after byte1 are text, no operands
  // The operand (1..3) whose constant counts the bytes of the block at
  // byte1 (RESMEM: 2); 0 when none does.
  int ConstantLength = 0;
  // An operand the code reads without naming it (TIM counts T.100).
  std::string_view Implicit;
};

struct InstructionRow {
  std::string_view Mnemonic;
  std::string_view ShortForm;  // empty when none
  std::string_view Syntax;     // operands of the usage message; empty when none
  Handler Handler_;
  uint8_t Width = 0;  // 1, 2 or 4 for data instructions
  std::array<Role, 3> Roles{Role::kNone, Role::kNone, Role::kNone};
  const FirmwareRoutine* Routine = nullptr;
  Variant Variant_ = Variant::kAll;
  InstructionTraits Traits;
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
