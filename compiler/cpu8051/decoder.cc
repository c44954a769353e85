#include "compiler/cpu8051/decoder.h"

#include <string_view>

#include "compiler/cpu8051/opcode_table.h"
#include "compiler/cpu8051/registers.h"

namespace cpu8051 {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// `digits` hex digits with the H suffix, and a 0 in front of a letter.
void AppendHex(std::string& out, unsigned value, int digits) {
  if ((value >> (4 * (digits - 1)) & 15) > 9) out += '0';
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[value >> shift & 15];
  out += 'H';
}

void AppendDirect(std::string& out, uint8_t address) {
  const std::string_view name = RegisterName(address);
  if (name.empty()) AppendHex(out, address, 2);
  else out += name;
}

// Bits 0x00..0x7F lie in internal RAM 0x20..0x2F; a higher bit n lies in
// the register at n & 0xF8.
void AppendBit(std::string& out, uint8_t bit) {
  const uint8_t byte = bit < 0x80 ? static_cast<uint8_t>(0x20 + bit / 8) : static_cast<uint8_t>(bit & 0xF8);
  AppendDirect(out, byte);
  out += '.';
  out += static_cast<char>('0' + bit % 8);
}

DecodedInstruction DataByte(uint8_t value) {
  DecodedInstruction d{"DB ", 1, 0};
  AppendHex(d.Text, value, 2);
  return d;
}

}  // namespace

DecodedInstruction Decode(std::span<const uint8_t> code, uint16_t address) {
  if (code.empty()) return {};
  const uint8_t opcode = code[0];
  const OpcodeRow& row = kOpcodes[opcode];
  if (row.Pattern.empty() || code.size() < row.Length) return DataByte(opcode);
  DecodedInstruction d{"", row.Length, row.Cycles};
  const uint16_t next = static_cast<uint16_t>(address + row.Length);
  const std::string_view p = row.Pattern;
  for (size_t at = 0; at < p.size(); ++at) {
    if (p[at] != '{') {
      d.Text += p[at];
      continue;
    }
    const char kind = p[at + 1];
    const size_t n =
        static_cast<size_t>(p[at + 2] - '0');  // the table pins n (and n + 1 for a word) below length
    const uint8_t byte = code[n];
    switch (kind) {
      case 'd': AppendDirect(d.Text, byte); break;
      case 'b': AppendBit(d.Text, byte); break;
      case 'i': AppendHex(d.Text, byte, 2); break;
      case 'w':
      case 'l': AppendHex(d.Text, static_cast<unsigned>(byte) << 8 | code[n + 1], 4); break;
      case 'r': AppendHex(d.Text, static_cast<uint16_t>(next + static_cast<int8_t>(byte)), 4); break;
      case 'p': AppendHex(d.Text, (next & 0xF800u) | (opcode >> 5u) << 8 | byte, 4); break;
    }
    at += 3;  // past "{kN", the loop steps over "}"
  }
  return d;
}

std::string Disassembly(std::span<const uint8_t> code, uint16_t address) {
  std::string out;
  for (size_t at = 0; at < code.size();) {
    const uint16_t here = static_cast<uint16_t>(address + at);
    const DecodedInstruction d = Decode(code.subspan(at), here);
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[here >> shift & 15];
    out += ' ';
    for (size_t i = 0; i < 3; ++i) {
      out += ' ';
      if (i < d.Length) {
        out += kDigits[code[at + i] >> 4];
        out += kDigits[code[at + i] & 15];
      } else {
        out += "  ";
      }
    }
    out += "  " + d.Text + "\n";
    at += d.Length;
  }
  return out;
}

}  // namespace cpu8051
