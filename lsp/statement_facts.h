#pragma once
// Facts about a statement's code and names that hover, rename and
// completion share: the fewest machine cycles of the code, the firmware
// routine an instruction calls, and the rules of a label's name.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct InstructionRow;

// Machine cycles of the shortest way through `code` from its first byte to
// its end: a conditional jump forward inside the code may skip what lies
// between; the firmware routines it calls are not counted.
uint32_t FewestCycles(std::span<const uint8_t> code);

// Machine cycles of every instruction of `code` in a row, no jump taken.
uint32_t StraightCycles(std::span<const uint8_t> code);

// "90 90 00": the bytes in hex.
std::string HexBytes(std::span<const uint8_t> code);

// The firmware routine of `row` and its address with or without the
// entry-point table ("MOV1 at 1015H, entry 7"); empty when it calls none.
std::string RoutineText(const InstructionRow& row, bool entry_point_table);

// Why `name` cannot be a label's name, or empty when it can: too long,
// a character the scanner or the operand syntax would read otherwise, or a
// mnemonic or a short form of one.
std::string RefusedLabelName(std::string_view name);
