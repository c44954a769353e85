#include <gtest/gtest.h>

#include "compiler/testing/statement_testing.h"

namespace {

using statement_testing::LinesCase;
using statement_testing::TestCompile;

constexpr const char* kLd = "90 90 00 E0 A2 E0";  // LD M.0.0 on an empty cache

const LinesCase kOutputCases[] = {
    {"LD M.0.0\nOUT M.0.1", "90 90 00 E0 A2 E0 | 92 E1 F0"},
    {"LD M.0.0\nOUT M.1.1", "90 90 00 E0 A2 E0 | 90 90 01 E0 92 E1 F0"},
    {"LD M.0.0\nOUTNOT M.1.2", "90 90 00 E0 A2 E0 | 90 90 01 E0 92 E2 B2 E2 F0"},
    // SET/RES/CPL: the fetch behind the JNC leaves nothing cached.
    {"LD M.0.0\nSET M.1.3\nAND M.1.0", "90 90 00 E0 A2 E0 | 50 07 90 90 01 E0 D2 E3 F0 | 90 90 01 E0 82 E0"},
    {"LD M.0.0\nRES M.0.4\nAND M.0.1", "90 90 00 E0 A2 E0 | 50 03 C2 E4 F0 | 82 E1"},
    {"LD M.0.0\nCPL M.1.2", "90 90 00 E0 A2 E0 | 50 07 90 90 01 E0 B2 E2 F0"},
    {"LD M.0.0\nSET M.0.1\nAND M.0.2", "90 90 00 E0 A2 E0 | 50 03 D2 E1 F0 | 82 E2"},
    {"LD M.0.0\n= M.0.1\n=N M.0.2\nS M.0.3\nR M.0.4\nC M.0.5",
     "90 90 00 E0 A2 E0 | 92 E1 F0 | 92 E2 B2 E2 F0 | 50 03 D2 E3 F0 | 50 03 C2 E4 F0 | 50 03 B2 E5 F0"},
    // OUT leaves its byte cached; the next LD starts a new rung on it.
    {"LD M.0.0\nOUT M.1.1\nLD M.1.2", "90 90 00 E0 A2 E0 | 90 90 01 E0 92 E1 F0 | A2 E2"},
    {"LD M.0.0\nOUT M.0.1\nOUT M.0.2\nAND M.0.3\nOUT M.0.4",
     "90 90 00 E0 A2 E0 | 92 E1 F0 | 92 E2 F0 | 82 E3 | 92 E4 F0"},
    // Writable areas beyond the data bytes.
    {"LD M.0.0\nOUT C.3.IN", "90 90 00 E0 A2 E0 | 90 98 0F E0 92 E0 F0"},
    {"LD M.0.0\nOUT W.CB.ADJ", "90 90 00 E0 A2 E0 | 90 9F F0 E0 92 E0 F0"},
    {"LD M.0.0\nSET F.<", "90 90 00 E0 A2 E0 | 50 07 90 9F 10 E0 D2 E3 F0"},
    {"LD M.0.0\nOUT P.2.IN", "90 90 00 E0 A2 E0 | 90 9C 02 E0 92 E0 F0"},
    // Read-only bits, bad operands and extra words: the usage message.
    {"LD M.0.0\nOUT C.3.OUT", "90 90 00 E0 A2 E0 | Use syntax:   OUT bit   'comment"},
    {"LD M.0.0\nOUT T.100", "90 90 00 E0 A2 E0 | Use syntax:   OUT bit   'comment"},
    {"LD M.0.0\nOUT F.1", "90 90 00 E0 A2 E0 | Use syntax:   OUT bit   'comment"},
    {"LD M.0.0\nOUT P.2.OUTU", "90 90 00 E0 A2 E0 | Use syntax:   OUT bit   'comment"},
    {"LD M.0.0\nOUTNOT P.2.OUTD", "90 90 00 E0 A2 E0 | Use syntax:   OUTNOT bit   'comment"},
    {"LD M.0.0\nSET F.0", "90 90 00 E0 A2 E0 | Use syntax:   SET bit   'comment"},
    {"LD M.0.0\nRES F.P", "90 90 00 E0 A2 E0 | Use syntax:   RES bit   'comment"},
    {"LD M.0.0\nCPL M.1", "90 90 00 E0 A2 E0 | Use syntax:   CPL bit   'comment"},
    {"LD M.0.0\nOUT M.0.1 M.0.2", "90 90 00 E0 A2 E0 | Use syntax:   OUT bit   'comment"},
    {"OUT T.100", "Use syntax:   OUT bit   'comment"},
    {"OUT M.0.0", "OUT requires at least one previous LD(NOT)"},
    {"OUTNOT M.0.0", "OUTNOT requires at least one previous LD(NOT)"},
    {"SET M.0.0", "SET requires at least one previous LD(NOT)"},
    {"RES M.0.0", "RES requires at least one previous LD(NOT)"},
    {"CPL M.0.0", "CPL requires at least one previous LD(NOT)"},
    // A refused output changes neither the cache nor the rung.
    {"LD M.0.0\nSET T.100\nAND M.0.1\nLD M.0.2",
     "90 90 00 E0 A2 E0 | Use syntax:   SET bit   'comment | 82 E1 | 92 71 A2 E2"},
    // NOP needs no rung and touches nothing.
    {"NOP", "00"},
    {"NOP X", "Use syntax:   NOP   'comment"},
    {"LD M.0.0\nNOP\nAND M.0.1", "90 90 00 E0 A2 E0 | 00 | 82 E1"},
};

TEST(BitOutputs, BytesAndMessages) {
  for (const LinesCase& row : kOutputCases) {
    TestCompile t;
    EXPECT_EQ(t.Lines(row.Lines), row.Expected) << row.Lines;
  }
}

TEST(BitOutputs, OutputsKeepTheDepthAndCloseTheRung) {
  TestCompile t;
  EXPECT_EQ(t.Lines("LD M.0.0\nLD M.0.1"), std::string(kLd) + " | 92 71 A2 E1");
  for (const char* line : {"OUT M.1.0", "OUTNOT M.1.1", "SET M.1.2", "RES M.2.3", "CPL M.2.4"}) {
    t.C.State.RungClosed = false;
    t.Line(line);
    EXPECT_EQ(t.C.State.BitDepth, 2) << line;
    EXPECT_TRUE(t.C.State.RungClosed) << line;
  }
  EXPECT_EQ(t.C.State.CachedAddress, 0u);  // CPL M.2.4 fetched behind its JNC
}

}  // namespace
