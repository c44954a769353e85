#pragma once
// The written forms of operands: bits and bytes of the logic's data memory,
// and constants. ParseOperand reads a text as written; ResolveOperand first
// replaces an operand label by the text it was declared with. Neither has
// messages: the caller reports an operand that is neither a bit nor a byte.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/operands/operand_area.h"

struct Compilation;

struct OperandInfo {
  bool IsByte = false;  // a byte operand, or a valid constant
  bool IsBit = false;
  OperandArea Area = OperandArea::kNone;  // kNone when nothing matched
  uint32_t Address = 0;
  uint8_t AddrHi = 0, AddrLo = 0;
  uint8_t BitNo = 0;
  bool Indirect = false;
  std::array<uint8_t, 4> ConstBytes{};  // least significant first
};

// `mnemonic` and `second_word` are the statement's Word1 and Word2: they
// settle the width of constants (kConstant1, 2 or 4). When `second_word` is
// "=" (a declaration) a constant is only checked and its Area is kConstant. Raises the
// high-water marks in `c` when the result is a bit or a byte.
OperandInfo ParseOperand(Compilation& c, std::string_view text, std::string_view mnemonic,
                         std::string_view second_word);
OperandInfo ResolveOperand(Compilation& c, std::string_view text, std::string_view mnemonic,
                           std::string_view second_word);

// ParseOperand, then ResolveOperand when the result is not a bit operand;
// the statement's own words settle the constant width.
OperandInfo BitOperand(Compilation& c, std::string_view text);
// The same for a byte operand.
OperandInfo ByteOperand(Compilation& c, std::string_view text);

// The written form of the data byte at `address` (the byte a DPTR load
// addresses): "M.5", "3.10", "C.2.CL", "W.SEC", or else "A.hhhhH".
std::string ByteNotation(uint32_t address);

// The width that the last character of a mnemonic names (1, 2 or 4); 0 for
// any other mnemonic.
int MnemonicWidth(std::string_view mnemonic);
