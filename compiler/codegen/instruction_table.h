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

struct InstructionRow {
  std::string_view Mnemonic;
  std::string_view ShortForm;  // empty when none
  std::string_view Syntax;     // operands of the usage message; empty when none
  Handler Handler_;
  uint8_t Width = 0;  // 1, 2 or 4 for data instructions
  std::array<Role, 3> Roles{Role::kNone, Role::kNone, Role::kNone};
  const FirmwareRoutine* Routine = nullptr;
  Variant Variant_ = Variant::kAll;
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
