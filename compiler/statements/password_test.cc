#include "compiler/statements/password.h"

#include <gtest/gtest.h>

#include <set>

#include "compiler/codegen/instruction_table.h"
#include "compiler/statements/scramble_text.h"
#include "compiler/testing/statement_testing.h"

namespace {

using statement_testing::TestCompile;

std::string Password(const TestCompile& t) { return t.ImageHex(0x1FF8, 8); }
std::string Scrambled(const std::string& text) {
  StatementCode bytes;
  for (char ch : ScrambleText(text)) bytes.Byte(static_cast<uint8_t>(ch));
  return bytes.Hex();
}

TEST(ScrambleText, IsOneToOneOnEveryByte) {
  std::set<uint8_t> seen;
  for (int b = 0; b < 256; ++b) seen.insert(static_cast<uint8_t>(ScrambleText(std::string(1, char(b)))[0]));
  EXPECT_EQ(seen.size(), 256u);
}

TEST(ScrambleText, MapsRangeEdgesAndReverses) {
  const struct {
    int In, Out;
  } cases[] = {{0, 251},   {4, 255},   {5, 147},  {52, 194},  {53, 0},    {72, 19},  {73, 238},
               {85, 250},  {86, 67},   {108, 89}, {109, 130}, {125, 146}, {126, 53}, {139, 66},
               {140, 195}, {182, 237}, {183, 20}, {215, 52},  {216, 90},  {255, 129}};
  for (const auto& k : cases)
    EXPECT_EQ(static_cast<uint8_t>(ScrambleText(std::string(1, char(k.In)))[0]), k.Out) << k.In;
  EXPECT_EQ(Scrambled("abc\r"), "9B 50 4F 4E");
}

TEST(Password, DefaultAndPASSW) {
  TestCompile t;
  StoreDefaultPassword(t.C, nullptr);
  EXPECT_EQ(Password(t), Scrambled("VORTEXAL"));
  EXPECT_FALSE(t.C.DefaultPasswordInvalid);

  const InstructionRow& row = *FindInstruction("PASSW");
  EXPECT_EQ(t.Run("passw ab", [&](Compilation& c) { row.Handler_(c, row); }), "");
  EXPECT_TRUE(t.C.Stmt.Code.empty());
  // Six blanks from 0x1FF8 up, then B, and A at 0x1FFF.
  EXPECT_EQ(Password(t), Scrambled("AB      "));
  EXPECT_EQ(t.C.Image[0x1FF8], static_cast<uint8_t>(ScrambleText(" ")[0]));
  EXPECT_EQ(t.C.Image[0x1FFE], static_cast<uint8_t>(ScrambleText("B")[0]));
  EXPECT_EQ(t.C.Image[0x1FFF], static_cast<uint8_t>(ScrambleText("A")[0]));
  EXPECT_EQ(t.Run("PASSW SECRET88", [&](Compilation& c) { row.Handler_(c, row); }), "");
  EXPECT_EQ(Password(t), Scrambled("SECRET88"));  // the last PASSW wins
}

TEST(Password, PASSWUsage) {
  const InstructionRow& row = *FindInstruction("PASSW");
  for (const char* line : {"PASSW", "PASSW NINECHARS", "PASSW AB CD"}) {
    TestCompile t;
    StoreDefaultPassword(t.C, nullptr);
    EXPECT_EQ(t.Run(line, [&](Compilation& c) { row.Handler_(c, row); }),
              "Use syntax:   PASSW string(max 8)  'comment")
        << line;
    EXPECT_EQ(Password(t), Scrambled("VORTEXAL")) << line;
  }
}

TEST(Password, SettingOverridesTheDefault) {
  const struct {
    const char* Setting;
    std::string Stored;  // empty: not valid, the built-in password is stored
  } cases[] = {
      {"opensesa", "OPENSESA"}, {"K9", "K9      "}, {"12345678", "12345678"}, {"", ""},
      {"NINECHARS", ""},        {"TWO WORD", ""},   {"TAB\tX", ""},           {"IT'S", ""},
  };
  for (const auto& k : cases) {
    TestCompile t;
    StoreDefaultPassword(t.C, k.Setting);
    const bool valid = !k.Stored.empty();
    EXPECT_EQ(Password(t), Scrambled(valid ? k.Stored : "VORTEXAL")) << k.Setting;
    EXPECT_EQ(t.C.DefaultPasswordInvalid, !valid) << k.Setting;
  }
}

TEST(Password, SettingIsReadFromTheEnvironment) {
  TestCompile t;
  ::setenv(kDefaultPasswordVariable, "fromenv", 1);
  StoreDefaultPassword(t.C);
  ::unsetenv(kDefaultPasswordVariable);
  EXPECT_EQ(Password(t), Scrambled("FROMENV "));
  StoreDefaultPassword(t.C);
  EXPECT_EQ(Password(t), Scrambled("VORTEXAL"));
}

}  // namespace
