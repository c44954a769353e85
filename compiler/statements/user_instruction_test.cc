#include "compiler/statements/user_instruction.h"

#include <gtest/gtest.h>

#include "compiler/operands/operand_access.h"
#include "compiler/statements/declarations.h"
#include "compiler/testing/statement_testing.h"

namespace {

using statement_testing::TestCompile;

const std::string kBody = "\xC2\x90\x22";  // the 3 bytes of BEEP.IOF

struct Case {
  std::string Line;
  std::string Code;   // bytes before the body
  std::string Error;  // or the message
};

TEST(CompileUserInstruction, OperandForms) {
  const Case cases[] = {
      {"BEEP", "", ""},
      {"BEEP 'comment", "", ""},
      {"BEEP M.5", "90 90 05", ""},
      {"BEEP M.5.3", "90 90 05 75 F0 08", ""},
      {"BEEP @M.5", "90 90 05", ""},  // DPTR gets the pointer's own address
      {"BEEP NOTHING", "", "Use syntax:   BEEP byte/bit   'comment"},
      {"BEEP M.5 M.6", "", "Use syntax:   BEEP byte/bit   'comment"},
      {"BEEP M.5 M.6 M.7", "", "Use syntax:   BEEP byte/bit   'comment"},
  };
  for (const Case& k : cases) {
    TestCompile t;
    t.C.State.CachedAddress = 0x9005;
    t.C.State.BitDepth = 3;
    EXPECT_EQ(t.Run(k.Line, [](Compilation& c) { CompileUserInstruction(c, kBody); }), k.Error) << k.Line;
    if (!k.Error.empty()) {
      EXPECT_TRUE(t.C.Stmt.Code.empty()) << k.Line;
      EXPECT_EQ(t.C.State.CachedAddress, 0x9005u) << k.Line;
      continue;
    }
    EXPECT_EQ(t.C.Stmt.Code.Hex(), k.Code + (k.Code.empty() ? "" : " ") + "C2 90 22") << k.Line;
    EXPECT_EQ(t.C.State.CachedAddress, 0u) << k.Line;
    EXPECT_TRUE(t.C.State.RungClosed) << k.Line;
    EXPECT_EQ(t.C.State.BitDepth, 3) << k.Line;  // neither tested nor changed
  }
}

TEST(CompileUserInstruction, OneOperandThroughALabel) {
  TestCompile t;
  t.Run("LAMP = M.2.7", DeclareOperandLabel);
  t.Run("SPEED = M.300", DeclareOperandLabel);
  EXPECT_EQ(t.Run("BEEP LAMP", [](Compilation& c) { CompileUserInstruction(c, kBody); }), "");
  EXPECT_EQ(t.C.Stmt.Code.Hex(), "90 90 02 75 F0 80 C2 90 22");
  EXPECT_EQ(t.Run("BEEP SPEED", [](Compilation& c) { CompileUserInstruction(c, kBody); }), "");
  EXPECT_EQ(t.C.Stmt.Code.Hex(), "90 91 2C C2 90 22");
}

TEST(CompileUserInstruction, WidthDigitTakesThreeByteOperands) {
  // WORK1 code, WORK2 code, pointer code, body: built from the same
  // fragments a data instruction uses.
  TestCompile ref;
  ref.Prepare("SCALE2 M.1 M.2 K.7");  // the mnemonic settles the constant's width
  StatementCode w1, w2, p;
  ASSERT_TRUE(LoadOperand(ref.C, "M.2", 2, kWork1, w1));
  ASSERT_TRUE(LoadOperand(ref.C, "K.7", 2, kWork2, w2));
  ASSERT_TRUE(PointToOperand(ref.C, "M.1", 2, p));
  StatementCode expected;
  expected.Append(w1).Append(w2).Append(p).Bytes({0xC2, 0x90, 0x22});

  TestCompile t;
  EXPECT_EQ(t.Run("SCALE2 M.1 M.2 K.7", [](Compilation& c) { CompileUserInstruction(c, kBody); }), "");
  EXPECT_EQ(t.C.Stmt.Code, expected);

  for (const char* line : {"SCALE2", "SCALE2 M.1 M.2", "SCALE2 M.1 M.2 K.7 M.3", "SCALE2 M.1.1 M.2 K.7"}) {
    TestCompile u;
    EXPECT_EQ(u.Run(line, [](Compilation& c) { CompileUserInstruction(c, kBody); }),
              "Use syntax:   SCALE2 byte1 byte2 byte3   'comment")
        << line;
    EXPECT_TRUE(u.C.Stmt.Code.empty()) << line;
  }
}

}  // namespace
