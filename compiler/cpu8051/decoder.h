#pragma once
// 8051 machine code back to instruction text, by the patterns of the opcode
// table: "MOV DPTR,#9000H", "MOV C,ACC.3", "LJMP 2010H". Numbers are hex
// with an H suffix (a leading 0 before a letter digit); a direct address
// with a register name shows the name, a bit of a named register shows as
// NAME.n, another bit as its byte and number ("2EH.0"), and jump targets as
// absolute addresses.
#include <cstdint>
#include <span>
#include <string>

namespace cpu8051 {

struct DecodedInstruction {
  std::string Text;
  uint8_t Length = 0;  // bytes taken from the code; 0 only for empty code
  uint8_t Cycles = 0;  // machine cycles; 0 for a byte that is no instruction
};

// The instruction at the start of `code`, which the CPU sees at `address`.
// The reserved opcode, or an instruction cut off by the end of `code`,
// decodes as one data byte ("DB 0A5H").
DecodedInstruction Decode(std::span<const uint8_t> code, uint16_t address);

// Every instruction of `code` from `address` on, one line each:
// "2000  90 90 00  MOV DPTR,#9000H".
std::string Disassembly(std::span<const uint8_t> code, uint16_t address);

}  // namespace cpu8051
