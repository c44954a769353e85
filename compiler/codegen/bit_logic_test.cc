#include <gtest/gtest.h>

#include <string>

#include "compiler/testing/statement_testing.h"

namespace {

using statement_testing::LinesCase;
using statement_testing::TestCompile;

const LinesCase kBitLogicCases[] = {
    {"LD M.0.0", "90 90 00 E0 A2 E0"},
    {"LD M.0.0\nLD M.0.1\nOR H.3.7\nANDLD", "90 90 00 E0 A2 E0 | 92 71 A2 E1 | 90 94 03 E0 72 E7 | 82 71"},
    // One fetch serves every bit of the byte; a label empties the cache.
    {"LD M.0.0\nAND M.0.5", "90 90 00 E0 A2 E0 | 82 E5"},
    {"LD M.0.0\nL1:\nAND M.0.5", "90 90 00 E0 A2 E0 |  | 90 90 00 E0 82 E5"},
    {"LD M.0.0\nLD M.0.3", "90 90 00 E0 A2 E0 | 92 71 A2 E3"},
    {"LDNOT F.1", "90 9F 10 E0 A2 E1 B3"},
    {"LD T.100", "90 9F 00 E0 A2 E1"},
    {"IN3 = M.0.3\nLD IN3", " | 90 90 00 E0 A2 E3"},
    {"L M.0.0\nLN M.0.1\nA M.0.2\nAN M.0.3\nO M.0.4\nON M.0.5\nL M.0.6\nAL\nOL",
     "90 90 00 E0 A2 E0 | 92 71 A2 E1 B3 | 82 E2 | B0 E3 | 72 E4 | A0 E5 | 92 72 A2 E6 | 82 72 | 72 71"},
    {"LD M.0.0\nORNOT H.1.2\nANDNOT H.1.3", "90 90 00 E0 A2 E0 | 90 94 01 E0 A0 E2 | B0 E3"},
    // A rung goes on after an output; an LD after it starts a new stack.
    {"LD M.0.0\nOUT M.0.1\nAND M.0.2\nOUT M.0.3", "90 90 00 E0 A2 E0 | 92 E1 F0 | 82 E2 | 92 E3 F0"},
    {"LD M.0.0\nLD M.0.1\nOUT M.0.2\nLD M.0.3\nLD M.0.4",
     "90 90 00 E0 A2 E0 | 92 71 A2 E1 | 92 E2 F0 | A2 E3 | 92 71 A2 E4"},
    // Messages; a usage error wins over a depth error.
    {"AND M.0.0", "AND requires at least one previous LD(NOT)"},
    {"ANDNOT M.0.0", "ANDNOT requires at least one previous LD(NOT)"},
    {"OR M.0.0", "OR requires at least one previous LD(NOT)"},
    {"ORNOT M.0.0", "ORNOT requires at least one previous LD(NOT)"},
    {"AND M.0", "Use syntax:   AND bit   'comment"},
    {"LD M.0", "Use syntax:   LD bit   'comment"},
    {"LD M.0.1 M.0.2", "Use syntax:   LD bit   'comment"},
    {"LD", "Use syntax:   LD bit   'comment"},
    {"LDNOT K.1", "Use syntax:   LDNOT bit   'comment"},
    {"LD M.0.0\nANDNOT M.0.1 X", "90 90 00 E0 A2 E0 | Use syntax:   ANDNOT bit   'comment"},
    {"LD M.0.0\nOR M.0.9", "90 90 00 E0 A2 E0 | Use syntax:   OR bit   'comment"},
    {"LD M.0.0\nORNOT", "90 90 00 E0 A2 E0 | Use syntax:   ORNOT bit   'comment"},
    {"ANDLD", "ANDLD requires two or more values in bit stack"},
    {"LD M.0.0\nORLD", "90 90 00 E0 A2 E0 | ORLD requires two or more values in bit stack"},
    {"LD M.0.0\nLD M.0.1\nANDLD M.0.2", "90 90 00 E0 A2 E0 | 92 71 A2 E1 | Use syntax:   ANDLD   'comment"},
    {"ORLD X", "Use syntax:   ORLD   'comment"},
    // A refused statement leaves the depth and the cache as they were.
    {"LD M.0.0\nAND H.0\nAND M.0.1", "90 90 00 E0 A2 E0 | Use syntax:   AND bit   'comment | 82 E1"},
    {"LD M.0.0\nLD M.0.1\nANDLD\nORLD\nLD H.0.0",
     "90 90 00 E0 A2 E0 | 92 71 A2 E1 | 82 71 | ORLD requires two or more values in bit stack | "
     "90 94 00 E0 92 71 A2 E0"},
};

TEST(BitLogic, BytesAndMessages) {
  for (const LinesCase& row : kBitLogicCases) {
    TestCompile t;
    EXPECT_EQ(t.Lines(row.Lines), row.Expected) << row.Lines;
  }
}

std::string EightLoads() {
  std::string lines;
  for (int i = 0; i < 8; ++i) lines += "LD M.0." + std::to_string(i) + "\n";
  return lines;
}

TEST(BitLogic, StackHoldsEightValues) {
  TestCompile t;
  t.Lines(EightLoads());
  EXPECT_EQ(t.C.State.BitDepth, 8);
  EXPECT_EQ(t.Line("LD H.0.0"), "Too many LD(NOT) instructions: stack owerflow");
  EXPECT_EQ(t.Line("LDNOT M.0.0"), "Too many LD(NOT) instructions: stack owerflow");
  EXPECT_EQ(t.C.State.BitDepth, 8);
  // The refused LD fetched nothing: M.0 is still cached.
  EXPECT_EQ(t.Line("AND M.0.1"), "82 E1");
  EXPECT_EQ(t.Line("ANDLD"), "82 77");
  EXPECT_EQ(t.Line("ORLD"), "72 76");
  EXPECT_EQ(t.C.State.BitDepth, 6);
}

TEST(BitLogic, DeepestSaveGoesToBit77) {
  TestCompile t;
  std::string last;
  for (int i = 0; i < 8; ++i) last = t.Line("LD M.0." + std::to_string(i));
  EXPECT_EQ(last, "92 77 A2 E7");
}

TEST(BitLogic, OutputRestartsAFullStack) {
  TestCompile t;
  t.Lines(EightLoads() + "OUT M.1.0");
  EXPECT_EQ(t.Line("LD M.1.1"), "A2 E1");
  EXPECT_EQ(t.C.State.BitDepth, 1);
  EXPECT_FALSE(t.C.State.RungClosed);
}

}  // namespace
