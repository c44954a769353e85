#pragma once
// The 8051's special function registers by name, and the bits of the
// bit-addressable ones (those at an address divisible by 8).
#include <cstdint>
#include <string_view>

namespace cpu8051 {

struct RegisterRow {
  std::string_view Name;
  uint8_t Address;  // direct address, 0x80..0xFF
};

inline constexpr RegisterRow kRegisters[] = {
    {"P0", 0x80},   {"SP", 0x81},   {"DPL", 0x82}, {"DPH", 0x83}, {"PCON", 0x87}, {"TCON", 0x88},
    {"TMOD", 0x89}, {"TL0", 0x8A},  {"TL1", 0x8B}, {"TH0", 0x8C}, {"TH1", 0x8D},  {"P1", 0x90},
    {"SCON", 0x98}, {"SBUF", 0x99}, {"P2", 0xA0},  {"IE", 0xA8},  {"P3", 0xB0},   {"IP", 0xB8},
    {"PSW", 0xD0},  {"ACC", 0xE0},  {"B", 0xF0},
};

consteval uint8_t RegisterAddress(std::string_view name) {
  for (const RegisterRow& row : kRegisters) {
    if (row.Name == name) return row.Address;
  }
  throw "no such 8051 register";
}

inline constexpr uint8_t kAcc = RegisterAddress("ACC");
inline constexpr uint8_t kB = RegisterAddress("B");
inline constexpr uint8_t kDpl = RegisterAddress("DPL");
inline constexpr uint8_t kDph = RegisterAddress("DPH");

// The bit address of bit n (0..7) of a bit-addressable register.
constexpr uint8_t BitOf(uint8_t register_address, int n) {
  return static_cast<uint8_t>(register_address + n);
}

// The name of the register at a direct address, empty when none has one.
constexpr std::string_view RegisterName(uint8_t address) {
  for (const RegisterRow& row : kRegisters) {
    if (row.Address == address) return row.Name;
  }
  return {};
}

}  // namespace cpu8051
