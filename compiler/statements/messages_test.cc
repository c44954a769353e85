#include "compiler/statements/messages.h"

#include <gtest/gtest.h>

#include "compiler/testing/statement_testing.h"

namespace {

using statement_testing::TestCompile;

// "/Tnn" for a terminal of `length` characters; no terminal for 0.
std::string TerminalFlag(int length) { return length > 0 ? "/T" + std::to_string(length) : ""; }

TEST(MessageLimit, IsTerminalSpaceOverLengthRounded) {
  const struct {
    int Length, Limit;
  } cases[] = {{80, 400}, {20, 1600}, {16, 2000}, {15, 2133}, {7, 4571}, {3, 10667}, {1, 32000}, {0, 0}};
  for (const auto& k : cases) {
    TestCompile t(TerminalFlag(k.Length));
    EXPECT_EQ(MessageLimit(t.C), k.Limit) << k.Length;
  }
}

TEST(IsMessageNumber, DigitsBelowTheLimit) {
  TestCompile t("/T80");
  for (const char* yes : {"0", "399", "007"}) EXPECT_TRUE(IsMessageNumber(t.C, yes)) << yes;
  for (const char* no : {"", "400", "-1", "1A", "99999999999999999999", "+5"})
    EXPECT_FALSE(IsMessageNumber(t.C, no)) << no;
  TestCompile off;
  EXPECT_FALSE(IsMessageNumber(off.C, "0"));
}

TEST(DeclareMessage, KeepsTheTextAfterTheFirstMark) {
  TestCompile t("/T80");
  EXPECT_EQ(t.Run("399 >Hello, 'World' > x", DeclareMessage), "");
  EXPECT_EQ(t.C.Messages[399], "Hello, 'World' > x");
  EXPECT_EQ(t.C.HighestMessage, 399);
  EXPECT_EQ(t.Run("5 >first", DeclareMessage), "");
  EXPECT_EQ(t.Run("5 >second", DeclareMessage), "");
  EXPECT_EQ(t.C.Messages[5], "second");
  EXPECT_EQ(t.C.HighestMessage, 399);
}

TEST(DeclareMessage, Messages) {
  const struct {
    int Length;
    std::string Line, Error;
  } cases[] = {
      {80, "5 >", "Use syntax:   0-399 >MESSAGE (max 80 characters)   'comment"},
      {80, "5 >" + std::string(80, 'x'), ""},
      {80, "5 >" + std::string(81, 'x'), "Use syntax:   0-399 >MESSAGE (max 80 characters)   'comment"},
      {20, "1599 >" + std::string(21, 'x'), "Use syntax:   0-1599 >MESSAGE (max 20 characters)   'comment"},
      {10, "2048 >TOP", ""},
      {10, "2049 >TOP", "Message number too high (Max 2048)"},
      {1, "31999 >A", "Message number too high (Max 2048)"},
  };
  for (const auto& k : cases) {
    TestCompile t(TerminalFlag(k.Length));
    EXPECT_EQ(t.Run(k.Line, DeclareMessage), k.Error) << k.Line;
    EXPECT_EQ(t.C.HighestMessage, k.Error.empty() ? std::stoi(k.Line) : -1) << k.Line;
  }
}

}  // namespace
