#pragma once
// Operands as a run names them: a program's operand label or an operand
// text as the compiler reads it ("M.0.0", "C.1.OUT"); a byte operand may
// carry a width in bytes ("M.10:2", low byte first as in the logic).
#include <cstdint>
#include <optional>
#include <string>

#include "simulator/program/compiled_program.h"

struct OperandRef {
  std::string Name;  // as written, in capitals
  uint16_t Address = 0;
  int Bit = -1;   // -1: a byte operand
  int Width = 1;  // bytes of a byte operand: 1, 2 or 4
  bool IsBit() const { return Bit >= 0; }
  // The largest value it holds.
  uint32_t Max() const { return IsBit() ? 1 : Width == 4 ? 0xFFFFFFFFu : (1u << (8 * Width)) - 1; }
};

// `text` as a message quotes it: a long word is cut, with its length named,
// so that one bad token cannot flood the messages.
std::string ShownText(const std::string& text);

// Resolves `text` against `program`'s labels and options; nullopt with
// `error` set when it names no bit or byte.
std::optional<OperandRef> ResolveOperandRef(const CompiledProgram& program, const std::string& text,
                                            std::string* error);
