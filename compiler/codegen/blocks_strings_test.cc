// Blocks (MOVBLK, CMPBLK, RESMEM), MOVADD and MOVASC.
#include <gtest/gtest.h>

#include <string>

#include "compiler/testing/statement_testing.h"

namespace {

using statement_testing::DataCase;
using statement_testing::TestCompile;

const std::string kMovascUsage = "Use syntax:   MOVASC byte |string (max 100 car)|   'comment";
// MOV R0,#n ... SJMP n: the copy loop before the text.
std::string Loop(const std::string& n) { return "78 " + n + " 79 07 E9 83 F0 09 A3 D8 F9 80 " + n; }

const DataCase kCases[] = {
    // The second block's address, not its value, goes to WORK1.
    {"MOVBLK M.100 M.0 K.16", "/E", "50 0F 75 1D 90 75 1C 00 75 18 10 90 90 64 12 10 81"},
    {"CMPBLK M.100 M.0 K.16", "", "50 0F 75 1D 90 75 1C 00 75 18 10 90 90 64 12 1D 5D"},
    {"MOVBLK M.0 @M.10 K.4", "", "50 13 90 90 0A E0 F5 1C A3 E0 F5 1D 75 18 04 90 90 00 12 18 2E"},
    {"CMPBLK M.0 C.1.CH M.5", "/E", "50 12 75 1D 98 75 1C 07 90 90 05 E0 F5 18 90 90 00 12 10 A8"},
    {"RESMEM M.0 K.0", "", "50 09 75 1C 00 90 90 00 12 18 57"},
    {"RESMEM M.0 K.200", "/E", "50 09 75 1C C8 90 90 00 12 10 84"},
    {"MOVBLK M.0 K.5 K.1", "", "Use syntax:   MOVBLK byte1 byte2 byte3   'comment"},
    {"MOVBLK M.0 M.1", "", "Use syntax:   MOVBLK byte1 byte2 byte3   'comment"},
    {"CMPBLK M.0 M.1 K.256", "", "Use syntax:   CMPBLK byte1 byte2 byte3   'comment"},
    {"RESMEM M.0 K.1 M.2", "", "Use syntax:   RESMEM byte1 byte2   'comment"},
    {"RESMEM M.0 K.1", "", "RESMEM requires at least one previous LD(NOT)", 0},
    // MOVADD stores byte2's address, low byte first.
    {"MOVADD M.20 H.5", "", "50 0A 90 90 14 74 05 F0 A3 74 94 F0"},
    {"MOVADD M.0 C.3.FL", "/E", "50 0A 90 90 00 74 12 F0 A3 74 98 F0"},
    {"MOVADD @M.0 C.3.CB", "", "50 14 90 90 00 E0 F5 F0 A3 E0 F5 83 85 F0 82 74 0F F0 A3 74 98 F0"},
    {"MOVADD M.0 SXS", "", "50 0A 90 90 00 74 08 F0 A3 74 9F F0"},
    {"MOVADD M.0 K.5", "", "Byte2 not valid: address not found"},
    {"MOVADD M.0 K.5", "", "Byte2 not valid: address not found", 0},
    {"MOVADD M.0 @M.2", "", "Use syntax:   MOVADD byte1 byte2   'comment"},
    {"MOVADD M.0 M.2.1", "", "Use syntax:   MOVADD byte1 byte2   'comment"},
    {"MOVADD C.0.FH M.2", "", "Use syntax:   MOVADD byte1 byte2   'comment"},
    {"MOVADD M.0 M.2 M.4", "", "Use syntax:   MOVADD byte1 byte2   'comment"},
    {"MOVADD M.0 M.2", "", "MOVADD requires at least one previous LD(NOT)", 0},
    // MOVASC: the text as written, control characters replaced.
    {"MOVASC M.0 |OK@|", "", "50 13 90 90 00 " + Loop("03") + " 4F 4B 0D"},
    {"movasc m.0 |a b|", "", "50 13 90 90 00 " + Loop("03") + " 61 20 62"},
    {"MOVASC M.0 |\\^|", "/E", "50 12 90 90 00 " + Loop("02") + " 0A 0C"},
    {"MOVASC M.0 ' |Hi|", "", "50 12 90 90 00 " + Loop("02") + " 48 69"},
    {"MOVASC @M.2 |A|", "", "50 1B 90 90 02 E0 F5 F0 A3 E0 F5 83 85 F0 82 " + Loop("01") + " 41"},
    {"MOVASC M.0 |A|B|", "", "50 11 90 90 00 " + Loop("01") + " 41"},
    {"MOVASC M.0 ||", "", kMovascUsage},
    {"MOVASC M.0 |A", "", kMovascUsage},
    {"MOVASC M.0", "", kMovascUsage},
    {"MOVASC K.1 |A|", "", kMovascUsage},
    {"MOVASC |A|", "", kMovascUsage},
    {"MOVASC M.0 |" + std::string(101, 'A') + "|", "", kMovascUsage},
    {"MOVASC M.0 ||", "", kMovascUsage, 0},
    {"MOVASC M.0 |A|", "", "MOVASC requires at least one previous LD(NOT)", 0},
};

TEST(BlocksStrings, CompilesEachCase) {
  for (const DataCase& t : kCases) EXPECT_EQ(TestCompile(t.Flags).Source(t.Source, t.Depth), t.Expected) << t;
}

// The longest text: 100 bytes behind a 13-byte loop still fit both jumps.
TEST(BlocksStrings, MovascTakesOneHundredCharacters) {
  std::string text(100, 'Z');
  std::string hex = TestCompile("").Line("MOVASC M.0 |" + text + "|", 1);
  std::string expected = "50 74 90 90 00 " + Loop("64");
  for (int i = 0; i < 100; ++i) expected += " 5A";
  EXPECT_EQ(hex, expected);
}

}  // namespace
