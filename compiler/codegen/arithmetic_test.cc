// Three-operand and register arithmetic.
#include <gtest/gtest.h>

#include "compiler/testing/statement_testing.h"

namespace {

using statement_testing::DataCase;
using statement_testing::TestCompile;

const DataCase kCases[] = {
    {"ADD2 M.0 M.2 K.5", "", "50 16 90 90 02 E0 F5 1C A3 E0 F5 1D 75 18 05 75 19 00 90 90 00 12 10 FF"},
    {"SUB4 M.0 K.-1 M.8", "/E",
     "50 24 75 1C FF 75 1D FF 75 1E FF 75 1F FF 90 90 08 E0 F5 18 A3 E0 F5 19 A3 E0 F5 1A A3 E0 F5 1B 90 90 "
     "00 12 10 36"},
    // Division by zero is the firmware's matter.
    {"DIV1 M.1 M.2 K.0", "", "50 0F 90 90 02 E0 F5 1C 75 18 00 90 90 01 12 13 A3"},
    {"MUL1 M.1 M.2", "", "Use syntax:   MUL1 byte1 byte2 byte3   'comment"},
    // Recall: a source, constants allowed; store: a destination.
    {"RCL2 K.1000", "/E", "50 09 75 1C E8 75 1D 03 12 10 8A"},
    {"R1 M.5", "", "50 09 90 90 05 E0 F5 1C 12 18 63"},
    {"RCL4 @M.0", "",
     "50 1F 90 90 00 E0 F5 F0 A3 E0 F5 83 85 F0 82 E0 F5 1C A3 E0 F5 1D A3 E0 F5 1E A3 E0 F5 1F 12 18 DE"},
    {"S2 M.4", "", "50 06 90 90 04 12 19 49"},
    {"STO1 M.4", "/E", "50 06 90 90 04 12 10 90"},
    {"STO4 K.1", "", "Use syntax:   STO4 byte   'comment"},
    {"RCL2 K.70000", "", "Use syntax:   RCL2 byte   'comment"},
    // A second operand is refused first, under the long name, even before the
    // rung check.
    {"R1 M.5 M.6", "", "RCL1 requires only one operand"},
    {"S4 K.1 M.6", "", "STO4 requires only one operand"},
    {"RCL2 M.5 M.6", "", "RCL2 requires only one operand", 0},
    {"RCL2 M.5", "", "RCL2 requires at least one previous LD(NOT)", 0},
    // The operand-less forms are five bytes.
    {"ADD", "/E", "50 03 12 10 99"},
    {"+", "", "50 03 12 19 95"},
    {"-", "", "50 03 12 19 D7"},
    {"*", "/E", "50 03 12 10 9F"},
    {"/", "", "50 03 12 1B 95"},
    {"?", "/E", "50 03 12 10 A5"},
    {"?", "", "50 03 12 1D 10"},
    {"+ M.1", "", "Use syntax:   ADD   'comment"},
    {"MUL", "", "MUL requires at least one previous LD(NOT)", 0},
    {"? K.1", "", "Use syntax:   CMP   'comment", 0},
    // No arithmetic state: four independent conditional calls.
    {"R2 M.0\nR2 K.3\n+\nS2 M.4", "",
     "50 0D 90 90 00 E0 F5 1C A3 E0 F5 1D 12 18 A2 | 50 09 75 1C 03 75 1D 00 12 18 A2 | 50 03 12 19 95 | "
     "50 06 90 90 04 12 19 49"},
};

TEST(Arithmetic, CompilesEachCase) {
  for (const DataCase& t : kCases) EXPECT_EQ(TestCompile(t.Flags).Source(t.Source, t.Depth), t.Expected) << t;
}

}  // namespace
