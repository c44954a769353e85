#include <gtest/gtest.h>

#include <string>

#include "compiler/testing/statement_testing.h"

namespace {

using statement_testing::LinesCase;
using statement_testing::TestCompile;

const std::string kLabel32(32, 'L');

struct FlagsCase {
  const char* Flags;
  const char* Lines;
  const char* Expected;
};

const FlagsCase kFlowCases[] = {
    {"", "LD M.0.0\nJMP\nOUT M.0.1\nJME", "90 90 00 E0 A2 E0 | 50 03 02 00 00 | 92 E1 F0 | "},
    {"", "LD M.0.0\nJMP\nJMP", "90 90 00 E0 A2 E0 | 50 03 02 00 00 | Previous JMP not closed by JME"},
    {"", "LD M.0.0\nJMP\nJMP X", "90 90 00 E0 A2 E0 | 50 03 02 00 00 | Use syntax:   JMP   'comment"},
    {"", "JMP", "JME requires at least one previous LD(NOT)"},
    {"", "JME", "JME not opened by previous JMP"},
    {"", "JME X", "Use syntax:   JME   'comment"},
    // JME empties the cache; a refused JMP leaves it.
    {"", "LD M.0.0\nJMP\nJME\nAND M.0.1", "90 90 00 E0 A2 E0 | 50 03 02 00 00 |  | 90 90 00 E0 82 E1"},
    {"", "LD M.0.0\nGOTO L1\nOUT M.0.1", "90 90 00 E0 A2 E0 | 50 03 02 00 00 | 92 E1 F0"},
    {"", "LD M.0.0\nGOSUB SUB1\nOUT M.0.0",
     "90 90 00 E0 A2 E0 | 50 03 12 00 00 | OUT requires at least one previous LD(NOT)"},
    {"", "LD M.0.0\nGOSUB SUB1\nLD M.0.1", "90 90 00 E0 A2 E0 | 50 03 12 00 00 | 90 90 00 E0 A2 E1"},
    {"", "GOTO L1", "GOTO requires at least one previous LD(NOT)"},
    {"", "GOSUB L1", "GOSUB requires at least one previous LD(NOT)"},
    {"", "GOTO L1 L2", "Use syntax:   GOTO Label(max 32 car)   'comment"},
    {"", "LD M.0.0\nGOSUB", "90 90 00 E0 A2 E0 | Use syntax:   GOSUB Label(max 32 car)   'comment"},
    {"", "SFR M.5", "SFR requires at least one previous LD(NOT)"},
    {"", "LD M.0.0\nSFR M.5", "90 90 00 E0 A2 E0 | 50 06 90 90 05 12 10 00"},
    {"/E", "LD M.0.0\nSFR M.5", "90 90 00 E0 A2 E0 | 50 06 90 90 05 12 10 06"},
    {"", "LD M.0.0\nSFR @M.5", "90 90 00 E0 A2 E0 | 50 10 90 90 05 E0 F5 F0 A3 E0 F5 83 85 F0 82 12 10 00"},
    {"", "LD M.0.0\nSFR C.3.FH\nSFR T",
     "90 90 00 E0 A2 E0 | 50 06 90 98 13 12 10 00 | Use syntax:   SFR byte   'comment"},
    {"", "LD M.0.0\nSFR SXS", "90 90 00 E0 A2 E0 | Use syntax:   SFR byte   'comment"},
    {"", "LD M.0.0\nSFR K.1", "90 90 00 E0 A2 E0 | Use syntax:   SFR byte   'comment"},
    {"", "LD M.0.0\nSFR M.5 M.6", "90 90 00 E0 A2 E0 | Use syntax:   SFR byte   'comment"},
    {"", "SFR M.0.0", "Use syntax:   SFR byte   'comment"},
    // SFR ends the rung and leaves nothing cached.
    {"", "LD M.0.0\nSFR M.5\nLD M.0.1", "90 90 00 E0 A2 E0 | 50 06 90 90 05 12 10 00 | 90 90 00 E0 A2 E1"},
    {"", "END", "22"},
    {"", "LD M.0.0\nRET\nAND M.0.1", "90 90 00 E0 A2 E0 | 22 | 82 E1"},
    {"", "END X", "Use syntax:   END   'comment"},
    {"", "RET X", "Use syntax:   END   'comment"},
    // The banked model's far forms.
    {"/K256", "LD M.0.0\nJMP", "90 90 00 E0 A2 E0 | 50 08 90 00 00 74 00 02 00 80"},
    {"/K256", "LD M.0.0\nGOSUB S", "90 90 00 E0 A2 E0 | 50 08 90 00 00 74 00 12 00 A0"},
    {"/K256", "END", "02 00 C0"},
};

TEST(Flow, BytesAndMessages) {
  for (const FlagsCase& row : kFlowCases) {
    TestCompile t(row.Flags);
    EXPECT_EQ(t.Lines(row.Lines), row.Expected) << row.Flags << " " << row.Lines;
  }
}

TEST(Flow, LabelsUpTo32Characters) {
  TestCompile t;
  t.Line("LD M.0.0");
  EXPECT_EQ(t.Line("GOTO " + kLabel32), "50 03 02 00 00");
  EXPECT_EQ(t.Line("GOSUB " + kLabel32 + "X"), "Use syntax:   GOSUB Label(max 32 car)   'comment");
  EXPECT_EQ(t.C.References.size(), 1u);
}

TEST(Flow, JmeAimsTheJmpAtTheNextStatement) {
  TestCompile t;
  t.Lines("LD M.0.0\nJMP\nOUT M.0.1");
  const uint32_t steps = t.C.State.StepCount;
  EXPECT_EQ(t.C.State.JmpPatchPos, 0x2009u);
  EXPECT_EQ(t.Line("JME"), "");
  EXPECT_EQ(t.ImageHex(0x2006, 5), "50 03 02 20 0E");
  EXPECT_FALSE(t.C.State.JmpOpen);
  EXPECT_EQ(t.C.State.StepCount, steps + 1);
  EXPECT_EQ(t.C.State.BitDepth, 1);
  EXPECT_TRUE(t.C.State.RungClosed);
}

TEST(Flow, JmpRemembersTheLineOfTheFileBeingRead) {
  TestCompile t;
  t.C.Reading.MainLineNo = 40;
  t.C.Reading.IncludeActive = true;
  t.C.Reading.IncludeName = "PARTNUMBER2";
  t.C.Reading.IncludeLineNo = 2;
  t.Lines("LD M.0.0\nJMP");
  EXPECT_EQ(t.C.JmpAt.Line, 2u);
  EXPECT_EQ(t.C.JmpAt.File, "PARTNUMBER2");
}

TEST(Flow, GotoAndGosubLeaveReferences) {
  TestCompile t;
  t.Lines("LD M.0.0\nGOTO AHEAD\nGOSUB SUB1");
  const auto& refs = t.C.References.entries();
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].Name, "AHEAD");
  EXPECT_EQ(refs[0].PatchPosition, 0x2009u);
  EXPECT_EQ(refs[0].Line, 2u);
  EXPECT_EQ(refs[0].File, "TEST");
  EXPECT_EQ(refs[1].PatchPosition, 0x200Eu);
  EXPECT_EQ(t.C.State.BitDepth, 0);
}

TEST(Flow, FarJmpIsPatchedByTheModel) {
  TestCompile t("/K256");
  const uint32_t at = t.C.State.CodeAddress;
  t.Lines("LD M.0.0\nJMP\nOUT M.0.1\nJME");
  // MOV DPTR,#offset and MOV A,#bank of the target, the address after OUT.
  const auto target = static_cast<uint16_t>(at + 6 + 10 + 3);
  const std::string offset = StatementCode{StatementCode::Hi(target), StatementCode::Lo(target)}.Hex();
  EXPECT_EQ(t.ImageHex(at + 6, 10), "50 08 90 " + offset + " 74 00 02 00 80");
}

TEST(Flow, FullReferenceTableRefusesTheJump) {
  TestCompile t;
  t.Line("LD M.0.0");
  while (t.C.References.size() < LabelReferenceTable::kCapacity) t.C.References.Add({"L", 0x2003, 1, "TEST"});
  EXPECT_EQ(t.Line("GOTO L"), "Too many GOTO/GOSUB (Max 10000)");
  EXPECT_FALSE(t.C.State.RungClosed);
  EXPECT_EQ(t.Line("AND M.0.1"), "82 E1");
}

TEST(Flow, EndIsCounted) {
  TestCompile t;
  t.Lines("END\nSUB1:\nRET");
  EXPECT_EQ(t.C.State.EndCount, 2u);
  EXPECT_FALSE(t.C.State.InSubroutine);
}

}  // namespace
