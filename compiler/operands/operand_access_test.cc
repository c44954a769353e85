#include "compiler/operands/operand_access.h"

#include <gtest/gtest.h>

#include <string>

#include "compiler/operands/operand_parser.h"
#include "compiler/driver/statement_testing.h"

namespace {

using statement_testing::TestCompile;

enum Op { kPoint, kLoad1, kLoad2, kAddress };

struct FragmentCase {
  Op op;
  const char* mnemonic;
  const char* text;
  int width;
  const char* code;  // empty: refused
};

const FragmentCase kFragments[] = {
    // Destinations
    {kPoint, "MOV1", "M.10", 1, "90 90 0A"},
    {kPoint, "MOV1", "@M.0", 1, "90 90 00 E0 F5 F0 A3 E0 F5 83 85 F0 82"},
    {kPoint, "MOV1", "W.SEC", 1, "90 9F F1"},
    {kPoint, "MOV1", "C.3.CH", 1, "90 98 11"},
    {kPoint, "MOV1", "SXS", 1, ""},
    {kPoint, "MOV1", "C.3.CB", 1, ""},
    {kPoint, "MOV1", "K.5", 1, ""},
    {kPoint, "MOV1", "M.0.1", 1, ""},
    {kPoint, "MOV2", "C.3.CL", 2, "90 98 10"},
    {kPoint, "MOV2", "C.3.FH", 2, ""},
    {kPoint, "MOV2", "W.SEC", 2, ""},
    {kPoint, "MOV4", "5.10", 4, "90 82 8A"},
    {kPoint, "MOV4", "C.3.FL", 4, ""},
    {kPoint, "MOV1", "M.0", 3, ""},
    // Sources into WORK1
    {kLoad1, "MOV1", "M.0", 1, "90 90 00 E0 F5 1C"},
    {kLoad1, "MOV2", "M.10", 2, "90 90 0A E0 F5 1C A3 E0 F5 1D"},
    {kLoad1, "MOV1", "@M.0", 1, "90 90 00 E0 F5 F0 A3 E0 F5 83 85 F0 82 E0 F5 1C"},
    {kLoad1, "MOV4", "@M.0", 4,
     "90 90 00 E0 F5 F0 A3 E0 F5 83 85 F0 82 E0 F5 1C A3 E0 F5 1D A3 E0 F5 1E A3 E0 F5 1F"},
    {kLoad1, "MOV1", "SXS", 1, "90 9F 08 E0 F5 1C"},
    {kLoad1, "MOV2", "SXS", 2, "90 9F 08 E0 F5 1C A3 E0 F5 1D"},
    {kLoad1, "MOV4", "SXS", 4, ""},
    {kLoad1, "MOV2", "C.3.CL", 2, "90 98 10 E0 F5 1C A3 E0 F5 1D"},
    {kLoad1, "MOV2", "C.3.CH", 2, ""},
    {kLoad1, "MOV1", "C.3.CB", 1, ""},
    {kLoad1, "ADD4", "K.01020304H", 4, "75 1C 04 75 1D 03 75 1E 02 75 1F 01"},
    {kLoad1, "ADD1", "K.7", 2, "75 1C 07 75 1D 00"},
    {kLoad1, "ADD2", "K.7", 1, ""},
    {kLoad1, "ADD1", "M.1.1", 1, ""},
    {kLoad1, "ADD1", "", 1, ""},
    // Sources into WORK2
    {kLoad2, "MOV1", "W.YEAR", 1, "90 9F F7 E0 F5 18"},
    {kLoad2, "ADD2", "K.-2", 2, "75 18 FE 75 19 FF"},
    // Addresses into WORK1
    {kAddress, "MOVBLK", "M.10", 0, "75 1D 90 75 1C 0A"},
    {kAddress, "MOVBLK", "@M.10", 0, "90 90 0A E0 F5 1C A3 E0 F5 1D"},
    {kAddress, "MOVBLK", "C.1.FH", 0, "75 1D 98 75 1C 09"},
    {kAddress, "MOVBLK", "SXS", 0, ""},
    {kAddress, "MOVBLK", "K.1", 0, ""},
};

TEST(OperandAccess, Fragments) {
  for (const FragmentCase& t : kFragments) {
    TestCompile f;
    f.c.stmt.words.Word1 = t.mnemonic;
    StatementCode out{0x00};  // fragments append after what is there
    bool ok = false;
    switch (t.op) {
      case kPoint: ok = PointToOperand(f.c, t.text, t.width, out); break;
      case kLoad1: ok = LoadOperand(f.c, t.text, t.width, kWork1, out); break;
      case kLoad2: ok = LoadOperand(f.c, t.text, t.width, kWork2, out); break;
      case kAddress: ok = LoadOperandAddress(f.c, t.text, out); break;
    }
    std::string expected = *t.code ? std::string("00 ") + t.code : "00";
    SCOPED_TRACE(std::string(t.mnemonic) + " " + t.text + " width " + std::to_string(t.width));
    EXPECT_EQ(ok, *t.code != '\0');
    EXPECT_FALSE(f.c.stmt.Effects.Failed());  // the handler gives the message
    EXPECT_EQ(out.Hex(), expected);
  }
}

TEST(OperandAccess, LabelsResolveWhenNotAByteAsWritten) {
  TestCompile f;
  f.c.operandLabels.Add({"SPEED", "K.-5", ""});
  f.c.operandLabels.Add({"TANK", "H.2", ""});
  f.c.operandLabels.Add({"LAMP", "M.1.4", ""});
  f.c.stmt.words.Word1 = "ADD2";
  StatementCode out;
  EXPECT_TRUE(LoadOperand(f.c, "SPEED", 2, kWork1, out));
  EXPECT_TRUE(PointToOperand(f.c, "@TANK", 2, out));
  EXPECT_EQ(out.Hex(), "75 1C FB 75 1D FF 90 94 02 E0 F5 F0 A3 E0 F5 83 85 F0 82");
  EXPECT_FALSE(PointToOperand(f.c, "LAMP", 1, out));
}

TEST(FetchBitByte, FetchesOnlyWhenTheByteIsNotCached) {
  TestCompile f;
  auto bit = [&](const char* text) { return ParseOperand(f.c, text, "LD", text); };
  StatementCode out;
  FetchBitByte(f.c, bit("M.0.0"), out);
  EXPECT_EQ(out.Hex(), "90 90 00 E0");
  EXPECT_EQ(f.c.state.CachedAddress, 0x9000u);
  out.clear();
  FetchBitByte(f.c, bit("M.0.5"), out);
  EXPECT_TRUE(out.empty());
  FetchBitByte(f.c, bit("C.2.OUT"), out);
  EXPECT_EQ(out.Hex(), "90 98 0A E0");
  EXPECT_EQ(f.c.state.CachedAddress, 0x980Au);
}

// The cache is the handlers' to clear: a statement that fails after one
// of its fragments was built emits nothing and keeps the cache.
TEST(FetchBitByte, FragmentsLeaveTheCacheToTheHandler) {
  TestCompile f;
  f.c.stmt.words.Word1 = "MOV1";
  f.c.state.CachedAddress = 0x9000;
  StatementCode out;
  EXPECT_TRUE(PointToOperand(f.c, "M.4", 1, out));
  EXPECT_TRUE(LoadOperand(f.c, "@M.6", 1, kWork1, out));
  EXPECT_TRUE(LoadOperandAddress(f.c, "@M.8", out));
  EXPECT_EQ(f.c.state.CachedAddress, 0x9000u);
}

}  // namespace
