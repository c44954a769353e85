#include "compiler/statements/end_of_source.h"

#include <gtest/gtest.h>

#include <chrono>

#include "compiler/output/error_list.h"
#include "compiler/output/error_report.h"
#include "compiler/statements/declarations.h"
#include "compiler/statements/messages.h"
#include "compiler/statements/password.h"
#include "compiler/testing/statement_testing.h"

namespace {

using statement_testing::TestCompile;
using Errors = std::vector<std::string>;

// Runs the end-of-source steps and returns the error-list lines they wrote.
Errors ResolveAndWrite(TestCompile& t) {
  ErrorReport report;
  for (const EndOfSourceError& error : ResolveEndOfSource(t.C)) RecordError(t.C, report, error.Text);
  Errors lines;
  const std::string& text = report.ErrorListText();
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  EXPECT_EQ(t.C.State.ErrorCount, lines.size());
  return lines;
}

// The same, with each line's number column removed.
Errors ResolveAndCollect(TestCompile& t) {
  Errors texts = ResolveAndWrite(t);
  for (std::string& line : texts) line.erase(0, NumberColumn(t.C.Reading.MainLineNo).size());
  return texts;
}

TEST(ResolveEndOfSource, MessageTableWithAGap) {
  TestCompile t("/T80");
  t.Run("0 >Hi", DeclareMessage);
  t.Run("2 >abc", DeclareMessage);
  t.C.State.CodeAddress = 0x2010;
  CountEnd(t.C);
  EXPECT_EQ(ResolveAndCollect(t), Errors{});
  // Three entries at 0x2010, texts from 0x2019: "Hi" then "abc" at 0x201B.
  EXPECT_EQ(t.ImageHex(0x2010, 14), "02 19 20 00 1B 20 03 1B 20 48 69 61 62 63");
  EXPECT_EQ(t.C.MessageTableAddress, 0x2010u);
  EXPECT_EQ(t.C.State.CodeAddress, 0x201Eu);
}

TEST(ResolveEndOfSource, MessagesThatDoNotFit) {
  TestCompile t("/T20");
  t.Run("0 >" + std::string(20, 'a'), DeclareMessage);
  t.Run("1 >" + std::string(20, 'b'), DeclareMessage);
  t.Run("2 >c", DeclareMessage);
  // Texts start at limit - 25: message 0 fits, 1 would reach the limit, 2 fits.
  t.C.State.CodeAddress = 0xFFF8 - 25 - 9;
  CountEnd(t.C);
  EXPECT_EQ(ResolveAndCollect(t), Errors{"Out of Message Memory"});
  const uint32_t at = 0xFFF8 - 34;
  EXPECT_EQ(t.ImageHex(at, 9), "14 DF FF FF FF FF 01 F3 FF");
  EXPECT_EQ(t.C.State.CodeAddress, 0xFFF8u - 4);

  TestCompile full("/T10");
  ASSERT_EQ(full.Run("2000 >x", DeclareMessage), "");  // 2001 entries do not fit at all
  full.C.State.CodeAddress = 0xFFF8 - 100;
  CountEnd(full.C);
  Errors errors = ResolveAndCollect(full);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "Out of Object Memory storing Messages");
  EXPECT_EQ(full.C.MessageTableAddress, 0u);
  EXPECT_EQ(full.C.State.CodeAddress, 0xFFF8u - 100);
  EXPECT_EQ(full.C.Image[0xFFF8 - 100], 0xFF);
}

TEST(ResolveEndOfSource, NoMessagesWithoutTerminal) {
  TestCompile t;
  t.C.Messages.resize(3);
  t.C.HighestMessage = 2;
  CountEnd(t.C);
  EXPECT_EQ(ResolveAndCollect(t), Errors{});
  EXPECT_EQ(t.C.State.CodeAddress, 0x2000u);
}

TEST(ResolveEndOfSource, PatchesReferencesWithTheFirstLabel) {
  TestCompile t;
  t.C.State.CodeAddress = 0x2006;
  t.Run("LOOP:", DeclareProgramLabel);
  t.C.State.CodeAddress = 0x2345;
  t.Run("LOOP:", DeclareProgramLabel);
  ASSERT_TRUE(t.Reference("LOOP", 0x2009));
  ASSERT_TRUE(t.Reference("LOOP", 0x2100));
  CountEnd(t.C);
  EXPECT_EQ(ResolveAndCollect(t), Errors{});
  EXPECT_EQ(t.ImageHex(0x2009, 2), "20 06");
  EXPECT_EQ(t.ImageHex(0x2100, 2), "20 06");
}

TEST(ResolveEndOfSource, BankedTargetsGetTheirFarForm) {
  TestCompile t("/K256");
  t.C.State.CodeAddress = 0x1C010;
  t.Run("FAR:", DeclareProgramLabel);
  ASSERT_TRUE(t.Reference("FAR", 0xE003));
  CountEnd(t.C);
  EXPECT_EQ(ResolveAndCollect(t), Errors{});
  EXPECT_EQ(t.ImageHex(0xE003, 2), "00 10");
  EXPECT_EQ(t.C.Image[0xE006], 0x02);
}

TEST(ResolveEndOfSource, ErrorsInOrder) {
  TestCompile t("PROG");
  t.C.State.JmpOpen = true;
  t.C.JmpAt = {"C:\\WORK\\PARTS", 12, 0};
  t.C.Reading.MainLineNo = 5;
  ASSERT_TRUE(t.Reference("NOWHERE", 0x2003));
  t.C.Reading.IncludeActive = true;
  t.C.Reading.IncludeName = "LONGNAMEFILE";
  t.C.Reading.IncludeLineNo = 3;
  ASSERT_TRUE(t.Reference("MISSING", 0x2008));
  // The source has ended: the lines carry the main file's last line number.
  t.C.Reading.IncludeActive = false;
  t.C.Reading.MainLineNo = 9;
  EXPECT_EQ(ResolveAndWrite(t), (Errors{
                                    "9             JMP at line 12 FILE: C:\\WORK\\PARTS not closed by JME",
                                    "9             Label not found for GOTO/GOSUB at line 5 FILE: PROG    ",
                                    "9             Label not found for GOTO/GOSUB at line 3 FILE: LONGNAME",
                                    "9             Missing instruction END program",
                                }));
  EXPECT_EQ(t.ImageHex(0x2003, 2), "FF FF");
}

TEST(ResolveEndOfSource, EveryLabelAfterEndNeedsItsEnd) {
  // LD, GOSUB SUB1, END, SUB1:, LD, OUT, and then RET or nothing.
  for (bool with_ret : {false, true}) {
    TestCompile t;
    CountEnd(t.C);
    t.Run("SUB1:", DeclareProgramLabel);
    if (with_ret) CountEnd(t.C);
    EXPECT_EQ(ResolveAndCollect(t), with_ret ? Errors{} : Errors{"Missing instruction END subroutine"});
  }
}

TEST(ResolveEndOfSource, InvalidPasswordSettingIsAnError) {
  TestCompile t;
  StoreDefaultPassword(t.C, "TOOLONGPASSWORD");
  CountEnd(t.C);
  EXPECT_EQ(ResolveAndCollect(t),
            Errors{"TAVRO_DEFAULT_PASSWORD not valid: use 1 to 8 characters without blanks"});
}

TEST(ResolveEndOfSource, FullTablesResolveInMilliseconds) {
  TestCompile t;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20000; ++i)
    ASSERT_EQ(t.Run("OPLABEL" + std::to_string(i) + " = M." + std::to_string(i % 1024), DeclareOperandLabel),
              "");
  for (int i = 0; i < 10000; ++i) {
    t.C.State.CodeAddress = 0x2000 + 5 * i;
    ASSERT_EQ(t.Run("PROGRAMLABEL" + std::to_string(i) + ":", DeclareProgramLabel), "");
  }
  for (int i = 0; i < 10000; ++i)
    ASSERT_TRUE(t.Reference("PROGRAMLABEL" + std::to_string(9999 - i), 0x2003 + 5 * i));
  CountEnd(t.C);
  EXPECT_EQ(ResolveAndCollect(t), Errors{});
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::seconds(2));  // milliseconds when linear; minutes if quadratic
  const uint32_t target = 0x2000 + 5 * 9999;
  EXPECT_EQ(t.C.Image[0x2003], target >> 8);
  EXPECT_EQ(t.C.Image[0x2004], target & 0xFF);
}

}  // namespace
