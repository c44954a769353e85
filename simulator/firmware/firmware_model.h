#pragma once
// The firmware model: 8051 code of this project's own for the logic's
// system routines, placed below the routine addresses beside the stand-in
// when a run asks for it (--model=firmware). The compiled program fixes only
// where the operands are (DPTR on the destination, WORK1 at 0x1C, WORK2 at
// 0x18) and their width; what a routine does with them is the model's
// reading: by name where the mnemonic and its roles say it, assumed where
// they do not (kReadings). Every place a modelled value shows is labelled
// as the model's, not the logic's firmware's.
//
// A body is entered by LCALL from the program with C = 1 (the rung) and
// returns with C = 1, the bit stack untouched; it may change A, B, R0-R7,
// PSW's F0, DPTR, WORK1 and WORK2. Its own memory: the register file and
// scratch bytes in internal RAM (kRegisterX ... kScratch + 1), the flags
// of byte 0x9F10 in external RAM.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CodeBuilder;

namespace firmware_model {

inline constexpr uint16_t kFlagByte = 0x9F10;
// Bits of kFlagByte: the system flags (F.0, F.1, F.P) and the writable ones.
inline constexpr uint8_t kFlagOne = 0x02, kFlagFirstScan = 0x04;
inline constexpr uint8_t kFlagLess = 0x08, kFlagEqual = 0x10, kFlagGreater = 0x20;
inline constexpr uint8_t kFlagCarry = 0x40, kFlagError = 0x80;
// The model's register file: X (the last value recalled or computed) and Y
// (the one before), four bytes each, low byte first.
inline constexpr uint8_t kRegisterX = 0x46, kRegisterY = 0x4A;
inline constexpr uint8_t kScratch = 0x4E;  // two bytes

// Whether the model carries out `routine` (MOV2, CMPBLK, ...). READ and
// WRITE (no slave), RESWD, IOREFR and SFR are recorded, not modelled.
bool Models(std::string_view routine);

// The label of a modelled routine's body, once EmitBodies placed it.
std::string BodyLabel(std::string_view routine);

// Emits the bodies of every modelled routine at b.Here().
void EmitBodies(CodeBuilder& b);

// What the model does, one row per group of routines: by name (the plain
// meaning of the mnemonic and its roles) or assumed.
struct Reading {
  bool ByName;
  std::string_view Routines;
  std::string_view Does;
};
extern const std::vector<Reading> kReadings;

// The lines of the trace header that name the model and its readings.
std::string HeaderText();

}  // namespace firmware_model
