#include "compiler/statements/declarations.h"

#include <gtest/gtest.h>

#include "compiler/statements/scramble_text.h"
#include "compiler/testing/statement_testing.h"

namespace {

using statement_testing::TestCompile;

TEST(DeclareText, StoresScrambledLineBelowTheHeader) {
  TestCompile t;
  EXPECT_EQ(t.Run("\"abc", DeclareText), "");
  EXPECT_EQ(t.ImageHex(0x1FEC, 4), "9B 50 4F 4E");
  EXPECT_EQ(t.C.State.TextTop, 0x1FEBu);
  EXPECT_TRUE(t.C.Stmt.Code.empty());
  // The next line goes right below, in source order.
  EXPECT_EQ(t.Run("\"a", DeclareText), "");
  EXPECT_EQ(t.ImageHex(0x1FEA, 2), "9B 4E");
  EXPECT_EQ(t.C.State.TextTop, 0x1FE9u);
}

TEST(DeclareText, BankedTextAreaStartsLower) {
  TestCompile t("/K256");
  EXPECT_EQ(t.Run("\"abc", DeclareText), "");
  EXPECT_EQ(t.ImageHex(0x1FDC, 4), "9B 50 4F 4E");
  EXPECT_EQ(t.C.State.TextTop, 0x1FDBu);
}

TEST(DeclareText, DropsOnlyTheFirstCharacter) {
  TestCompile t;
  // Leading blank dropped; the second blank, the quote, case and the
  // apostrophe stay.
  t.Run("  \"Hi 'x", DeclareText);
  EXPECT_EQ(t.C.State.TextTop, 0x1FEFu - 8);
  const std::string expected = ScrambleText(" \"Hi 'x\r");
  EXPECT_EQ(std::string(t.C.Image.begin() + 0x1FE8, t.C.Image.begin() + 0x1FF0), expected);
}

TEST(DeclareText, FillsTheAreaExactlyAndThenRefuses) {
  TestCompile t;
  // 8,176 bytes in all: 8 lines of 1,021 characters plus CR.
  const std::string long_line = "\"" + std::string(1021, 'X');
  for (int i = 0; i < 8; ++i) ASSERT_EQ(t.Run(long_line, DeclareText), "");
  EXPECT_EQ(t.C.Image[0], 0x9B);  // the CR of the last line
  EXPECT_EQ(static_cast<int32_t>(t.C.State.TextTop), -1);
  EXPECT_EQ(t.Run("\"", DeclareText), "Out of Text Memory");
  EXPECT_EQ(static_cast<int32_t>(t.C.State.TextTop), -1);

  TestCompile u;
  u.C.State.TextTop = 3;
  EXPECT_EQ(u.Run("\"abcd", DeclareText), "Out of Text Memory");
  EXPECT_EQ(u.C.State.TextTop, 3u);
  EXPECT_EQ(u.C.Image[0], 0xFF);
}

TEST(DeclareOperandLabel, Messages) {
  const std::string name32(32, 'N');
  const std::string zeros32(32, '0');
  struct Case {
    std::string Line, Error;
  } cases[] = {
      {"SPEED = M.10 'motor speed", ""},
      {"SPEED = M.11", "Label SPEED already defined"},
      {"DOOR = M.0.1", ""},
      {"LIMIT = K.-5", ""},
      {name32 + " = M.1", ""},
      {name32 + "X = M.1", "Label too long (Max 32 characters)"},
      {"WIDE = M." + zeros32 + "1", ""},  // 35 characters
      {"WIDER = M." + zeros32 + "01", "Label operand too long (Max 35 characters)"},
      {"HUGE = K." + zeros32 + "300", "Label operand too long (Max 35 characters)"},
      {"BIT = M." + zeros32 + "0.1", "Label operand too long (Max 35 characters)"},
      {"BAD = NOTHING", "Use syntax:   LABEL = byte/bit   'comment"},
      {"BAD =", "Use syntax:   LABEL = byte/bit   'comment"},
      {"BAD = M.1 M.2", "Use syntax:   LABEL = byte/bit   'comment"},
      {"ALIAS = SPEED", "Use syntax:   LABEL = byte/bit   'comment"},  // a label is not an operand here
  };
  TestCompile t;
  for (const Case& k : cases) EXPECT_EQ(t.Run(k.Line, DeclareOperandLabel), k.Error) << k.Line;
  ASSERT_EQ(t.C.OperandLabels.size(), 5u);
  EXPECT_EQ(*t.C.OperandLabels.Find("SPEED"), "M.10");  // the first declaration stays
  EXPECT_EQ(t.C.OperandLabels.Entry(0).Comment, "MOTOR SPEED");
}

TEST(DeclareOperandLabel, FullTableSaysSo) {
  TestCompile t;
  for (int i = 0; i < 20000; ++i)
    ASSERT_EQ(t.Run("L" + std::to_string(i) + " = M." + std::to_string(i % 1000), DeclareOperandLabel), "");
  EXPECT_EQ(t.Run("ONEMORE = M.1", DeclareOperandLabel), "Too many operand labels (Max 20000)");
  EXPECT_EQ(t.Run("L5 = M.1", DeclareOperandLabel), "Label L5 already defined");
  EXPECT_EQ(t.C.OperandLabels.size(), 20000u);
  EXPECT_EQ(*t.C.OperandLabels.Find("L19999"), "M.999");
}

TEST(DeclareProgramLabel, FirstOfTwoNamesIsTheTarget) {
  TestCompile t;
  t.C.State.CachedAddress = 0x9000;
  t.C.State.CodeAddress = 0x2006;
  EXPECT_EQ(t.Run("LOOP:", DeclareProgramLabel), "");
  EXPECT_EQ(t.C.State.CachedAddress, 0u);
  t.C.State.CodeAddress = 0x2100;
  EXPECT_EQ(t.Run("LOOP:", DeclareProgramLabel), "");
  EXPECT_EQ(t.C.ProgramLabels.size(), 2u);
  EXPECT_EQ(t.C.ProgramLabels.Find("LOOP")->Address, 0x2006u);
}

TEST(DeclareProgramLabel, LabelsAfterEndOpenSubroutines) {
  TestCompile t;
  t.Run("START:", DeclareProgramLabel);  // inside the main program
  EXPECT_EQ(t.C.State.SubroutineCount, 0u);
  CountEnd(t.C);
  t.Run("SUB1:", DeclareProgramLabel);
  t.Run("SUB1A:", DeclareProgramLabel);  // same subroutine
  EXPECT_EQ(t.C.State.SubroutineCount, 1u);
  EXPECT_TRUE(t.C.State.InSubroutine);
  CountEnd(t.C);
  EXPECT_FALSE(t.C.State.InSubroutine);
  t.Run("SUB2:", DeclareProgramLabel);
  EXPECT_EQ(t.C.State.SubroutineCount, 2u);
  EXPECT_EQ(t.C.State.EndCount, 2u);
}

TEST(DeclareProgramLabel, FullTableSaysSo) {
  TestCompile t;
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(t.Run("P" + std::to_string(i) + ":", DeclareProgramLabel), "");
  CountEnd(t.C);
  EXPECT_EQ(t.Run("LAST:", DeclareProgramLabel), "Too many program labels (Max 10000)");
  EXPECT_EQ(t.C.ProgramLabels.size(), 10000u);
  EXPECT_EQ(t.C.State.SubroutineCount, 0u);  // the refused label opened nothing
}

TEST(AddLabelReference, CarriesLineAndFileOfTheLineRead) {
  TestCompile t("PROG");
  t.C.Reading.MainLineNo = 5;
  ASSERT_TRUE(t.Reference("NOWHERE", 0x2003));
  t.C.Reading.IncludeActive = true;
  t.C.Reading.IncludeName = "PARTNUMBER2";
  t.C.Reading.IncludeLineNo = 7;
  t.C.Stmt.SourceLine = "\tgoto  THERE ' the label's column is reported";
  ASSERT_TRUE(t.Reference("THERE", 0x2008));
  const auto& refs = t.C.References.entries();
  EXPECT_EQ(refs[0].Name, "NOWHERE");
  EXPECT_EQ(refs[0].PatchPosition, 0x2003u);
  EXPECT_EQ(refs[0].Line, 5u);
  EXPECT_EQ(refs[0].File, "PROG");
  EXPECT_EQ(refs[1].Line, 7u);
  EXPECT_EQ(refs[1].File, "PARTNUMBER2");  // the error list cuts it
  EXPECT_EQ(refs[1].Column, 8u);
}

TEST(AddLabelReference, FullTableSaysSo) {
  TestCompile t;
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(t.Reference("L", 0x2003));
  EXPECT_FALSE(t.Reference("L", 0x2003));
  EXPECT_EQ(t.Message(), "Too many GOTO/GOSUB (Max 10000)");
  EXPECT_EQ(t.C.References.size(), 10000u);
}

}  // namespace
