#include "compiler/statements/user_instruction.h"

#include <gtest/gtest.h>

#include "compiler/statements/declarations.h"
#include "compiler/driver/statement_testing.h"
#include "compiler/operands/operand_access.h"

namespace {

using statement_testing::TestCompile;

const std::string kBody = "\xC2\x90\x22";  // the 3 bytes of BEEP.IOF

struct Case {
  std::string line;
  std::string code;   // bytes before the body
  std::string error;  // or the message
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
    t.c.state.CachedAddress = 0x9005;
    t.c.state.BitDepth = 3;
    EXPECT_EQ(t.Run(k.line, [](Compilation& c) { CompileUserInstruction(c, kBody); }), k.error) << k.line;
    if (!k.error.empty()) {
      EXPECT_TRUE(t.c.stmt.code.empty()) << k.line;
      EXPECT_EQ(t.c.state.CachedAddress, 0x9005u) << k.line;
      continue;
    }
    EXPECT_EQ(t.c.stmt.code.Hex(), k.code + (k.code.empty() ? "" : " ") + "C2 90 22") << k.line;
    EXPECT_EQ(t.c.state.CachedAddress, 0u) << k.line;
    EXPECT_TRUE(t.c.state.RungClosed) << k.line;
    EXPECT_EQ(t.c.state.BitDepth, 3) << k.line;  // neither tested nor changed
  }
}

TEST(CompileUserInstruction, OneOperandThroughALabel) {
  TestCompile t;
  t.Run("LAMP = M.2.7", DeclareOperandLabel);
  t.Run("SPEED = M.300", DeclareOperandLabel);
  EXPECT_EQ(t.Run("BEEP LAMP", [](Compilation& c) { CompileUserInstruction(c, kBody); }), "");
  EXPECT_EQ(t.c.stmt.code.Hex(), "90 90 02 75 F0 80 C2 90 22");
  EXPECT_EQ(t.Run("BEEP SPEED", [](Compilation& c) { CompileUserInstruction(c, kBody); }), "");
  EXPECT_EQ(t.c.stmt.code.Hex(), "90 91 2C C2 90 22");
}

TEST(CompileUserInstruction, WidthDigitTakesThreeByteOperands) {
  // WORK1 code, WORK2 code, pointer code, body: built from the same
  // fragments a data instruction uses.
  TestCompile ref;
  ref.Prepare("SCALE2 M.1 M.2 K.7");  // the mnemonic settles the constant's width
  StatementCode w1, w2, p;
  ASSERT_TRUE(LoadOperand(ref.c, "M.2", 2, kWork1, w1));
  ASSERT_TRUE(LoadOperand(ref.c, "K.7", 2, kWork2, w2));
  ASSERT_TRUE(PointToOperand(ref.c, "M.1", 2, p));
  StatementCode expected;
  expected.Append(w1).Append(w2).Append(p).Bytes({0xC2, 0x90, 0x22});

  TestCompile t;
  EXPECT_EQ(t.Run("SCALE2 M.1 M.2 K.7", [](Compilation& c) { CompileUserInstruction(c, kBody); }), "");
  EXPECT_EQ(t.c.stmt.code, expected);

  for (const char* line : {"SCALE2", "SCALE2 M.1 M.2", "SCALE2 M.1 M.2 K.7 M.3", "SCALE2 M.1.1 M.2 K.7"}) {
    TestCompile u;
    EXPECT_EQ(u.Run(line, [](Compilation& c) { CompileUserInstruction(c, kBody); }),
              "Use syntax:   SCALE2 byte1 byte2 byte3   'comment")
        << line;
    EXPECT_TRUE(u.c.stmt.code.empty()) << line;
  }
}

}  // namespace
