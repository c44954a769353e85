#include "compiler/operands/operand_access.h"

#include <gtest/gtest.h>

#include <string>

#include "compiler/operands/operand_parser.h"
#include "compiler/testing/statement_testing.h"

namespace {

using statement_testing::TestCompile;

enum Op { kPoint, kLoad1, kLoad2, kAddress };

struct FragmentCase {
  Op Op_;
  const char* Mnemonic;
  const char* Text;
  int Width;
  const char* Code;  // empty: refused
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
    f.C.Stmt.Words.Word1 = t.Mnemonic;
    StatementCode out{0x00};  // fragments append after what is there
    bool ok = false;
    switch (t.Op_) {
      case kPoint: ok = PointToOperand(f.C, t.Text, t.Width, out); break;
      case kLoad1: ok = LoadOperand(f.C, t.Text, t.Width, kWork1, out); break;
      case kLoad2: ok = LoadOperand(f.C, t.Text, t.Width, kWork2, out); break;
      case kAddress: ok = LoadOperandAddress(f.C, t.Text, out); break;
    }
    std::string expected = *t.Code ? std::string("00 ") + t.Code : "00";
    SCOPED_TRACE(std::string(t.Mnemonic) + " " + t.Text + " width " + std::to_string(t.Width));
    EXPECT_EQ(ok, *t.Code != '\0');
    EXPECT_FALSE(f.C.Stmt.Effects.Failed());  // the handler gives the message
    EXPECT_EQ(out.Hex(), expected);
  }
}

TEST(OperandAccess, LabelsResolveWhenNotAByteAsWritten) {
  TestCompile f;
  f.C.OperandLabels.Add({"SPEED", "K.-5", ""});
  f.C.OperandLabels.Add({"TANK", "H.2", ""});
  f.C.OperandLabels.Add({"LAMP", "M.1.4", ""});
  f.C.Stmt.Words.Word1 = "ADD2";
  StatementCode out;
  EXPECT_TRUE(LoadOperand(f.C, "SPEED", 2, kWork1, out));
  EXPECT_TRUE(PointToOperand(f.C, "@TANK", 2, out));
  EXPECT_EQ(out.Hex(), "75 1C FB 75 1D FF 90 94 02 E0 F5 F0 A3 E0 F5 83 85 F0 82");
  EXPECT_FALSE(PointToOperand(f.C, "LAMP", 1, out));
}

TEST(FetchBitByte, FetchesOnlyWhenTheByteIsNotCached) {
  TestCompile f;
  auto bit = [&](const char* text) { return ParseOperand(f.C, text, "LD", text); };
  StatementCode out;
  FetchBitByte(f.C, bit("M.0.0"), out);
  EXPECT_EQ(out.Hex(), "90 90 00 E0");
  EXPECT_EQ(f.C.State.CachedAddress, 0x9000u);
  out.clear();
  FetchBitByte(f.C, bit("M.0.5"), out);
  EXPECT_TRUE(out.empty());
  FetchBitByte(f.C, bit("C.2.OUT"), out);
  EXPECT_EQ(out.Hex(), "90 98 0A E0");
  EXPECT_EQ(f.C.State.CachedAddress, 0x980Au);
}

// The cache is the handlers' to clear: a statement that fails after one
// of its fragments was built emits nothing and keeps the cache.
TEST(FetchBitByte, FragmentsLeaveTheCacheToTheHandler) {
  TestCompile f;
  f.C.Stmt.Words.Word1 = "MOV1";
  f.C.State.CachedAddress = 0x9000;
  StatementCode out;
  EXPECT_TRUE(PointToOperand(f.C, "M.4", 1, out));
  EXPECT_TRUE(LoadOperand(f.C, "@M.6", 1, kWork1, out));
  EXPECT_TRUE(LoadOperandAddress(f.C, "@M.8", out));
  EXPECT_EQ(f.C.State.CachedAddress, 0x9000u);
}

}  // namespace
