#pragma once
// The logic firmware's system routines. Firmware with an entry-point table
// has entry k at 0x1000 + 3k; firmware without it has each routine at a fixed
// direct address. The READ and WRITE routines have no entry.
#include <cstdint>
#include <string_view>

struct FirmwareRoutine {
  std::string_view Instruction;
  int Entry;              // -1: no entry-point table entry
  uint16_t EntryAddress;  // 0 when there is no entry
  uint16_t DirectAddress;
};

inline constexpr uint16_t EntryAddressOf(int k) { return static_cast<uint16_t>(0x1000 + 3 * k); }

inline constexpr FirmwareRoutine kFirmwareRoutines[] = {
    {"RESWD", 0, 0x1000, 0x0FC0},    {"IOREFR", 1, 0x1003, 0x0FC3},   {"SFR", 2, 0x1006, 0x1000},
    {"ANDB", 3, 0x1009, 0x1021},     {"ORB", 4, 0x100C, 0x1027},      {"XORB", 5, 0x100F, 0x102D},
    {"CPLB", 6, 0x1012, 0x1033},     {"MOV1", 7, 0x1015, 0x1037},     {"MOV2", 8, 0x1018, 0x103B},
    {"MOV4", 9, 0x101B, 0x1043},     {"CMP1", 10, 0x101E, 0x1053},    {"CMP2", 11, 0x1021, 0x1080},
    {"CMP4", 12, 0x1024, 0x10B2},    {"ADD1", 13, 0x1027, 0x10EE},    {"ADD2", 14, 0x102A, 0x10FF},
    {"ADD4", 15, 0x102D, 0x1116},    {"SUB1", 16, 0x1030, 0x1139},    {"SUB2", 17, 0x1033, 0x114B},
    {"SUB4", 18, 0x1036, 0x1163},    {"MUL1", 19, 0x1039, 0x1187},    {"MUL2", 20, 0x103C, 0x11A4},
    {"MUL4", 21, 0x103F, 0x1213},    {"DIV1", 22, 0x1042, 0x13A3},    {"DIV2", 23, 0x1045, 0x13C2},
    {"DIV4", 24, 0x1048, 0x143D},    {"BINBCD1", 25, 0x104B, 0x151B}, {"BINBCD2", 26, 0x104E, 0x1534},
    {"BINBCD4", 27, 0x1051, 0x156A}, {"BCDBIN1", 28, 0x1054, 0x15C8}, {"BCDBIN2", 29, 0x1057, 0x15DF},
    {"BCDBIN4", 30, 0x105A, 0x161D}, {"INC1", 31, 0x105D, 0x16FE},    {"INC2", 32, 0x1060, 0x170E},
    {"INC4", 33, 0x1063, 0x1723},    {"DEC1", 34, 0x1066, 0x1742},    {"DEC2", 35, 0x1069, 0x1753},
    {"DEC4", 36, 0x106C, 0x1769},    {"NEG1", 37, 0x106F, 0x1789},    {"NEG2", 38, 0x1072, 0x178E},
    {"NEG4", 39, 0x1075, 0x179E},    {"ABS1", 40, 0x1078, 0x17BA},    {"ABS2", 41, 0x107B, 0x17CC},
    {"ABS4", 42, 0x107E, 0x17F2},    {"MOVBLK", 43, 0x1081, 0x182E},  {"RESMEM", 44, 0x1084, 0x1857},
    {"RCL1", 45, 0x1087, 0x1863},    {"RCL2", 46, 0x108A, 0x18A2},    {"RCL4", 47, 0x108D, 0x18DE},
    {"STO1", 48, 0x1090, 0x190F},    {"STO2", 49, 0x1093, 0x1949},    {"STO4", 50, 0x1096, 0x1985},
    {"ADD", 51, 0x1099, 0x1995},     {"SUB", 52, 0x109C, 0x19D7},     {"MUL", 53, 0x109F, 0x1A1A},
    {"DIV", 54, 0x10A2, 0x1B95},     {"CMP", 55, 0x10A5, 0x1D10},     {"CMPBLK", 56, 0x10A8, 0x1D5D},
    {"READ1", -1, 0, 0x1DAE},        {"READ2", -1, 0, 0x1DC7},        {"READ4", -1, 0, 0x1DFB},
    {"WRITE1", -1, 0, 0x1E65},       {"WRITE2", -1, 0, 0x1E7A},       {"WRITE4", -1, 0, 0x1EA5},
};

inline constexpr int kFirmwareRoutineCount = sizeof kFirmwareRoutines / sizeof kFirmwareRoutines[0];

// The table is kept in entry order, and every entry address is 0x1000 + 3k.
constexpr bool FirmwareTableIsRegular() {
  for (int i = 0; i < kFirmwareRoutineCount; ++i) {
    const FirmwareRoutine& r = kFirmwareRoutines[i];
    if (r.Entry >= 0 && (r.Entry != i || r.EntryAddress != EntryAddressOf(r.Entry))) return false;
    if (r.Entry < 0 && r.EntryAddress != 0) return false;
  }
  return true;
}
static_assert(FirmwareTableIsRegular());

// The routine of `instruction`; null when it calls none. Usable at compile time.
constexpr const FirmwareRoutine* FindFirmwareRoutine(std::string_view instruction) {
  for (const FirmwareRoutine& r : kFirmwareRoutines)
    if (r.Instruction == instruction) return &r;
  return nullptr;
}
