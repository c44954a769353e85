// The data instruction frame and the byte and word operations.
#include "compiler/codegen/data_frame.h"

#include <gtest/gtest.h>

#include "compiler/codegen/instruction_table.h"
#include "compiler/testing/statement_testing.h"

namespace {

using statement_testing::DataCase;
using statement_testing::TestCompile;

const DataCase kCases[] = {
    // Operand code in the order WORK1, WORK2, DPTR, then the call.
    {"MOV2 M.10 K.1000", "/E", "50 0C 75 1C E8 75 1D 03 90 90 0A 12 10 18"},
    {"MOV2 M.10 K.1000", "", "50 0C 75 1C E8 75 1D 03 90 90 0A 12 10 3B"},
    {"ANDB M.1 M.2 M.3", "/E", "50 12 90 90 02 E0 F5 1C 90 90 03 E0 F5 18 90 90 01 12 10 09"},
    {"ANDB M.1 M.2 M.3", "", "50 12 90 90 02 E0 F5 1C 90 90 03 E0 F5 18 90 90 01 12 10 21"},
    {"XORB M.1 K.255 K.1", "", "50 0C 75 1C FF 75 18 01 90 90 01 12 10 2D"},
    {"CPLB M.5", "", "50 06 90 90 05 12 10 33"},
    {"MOV1 M.1 K.5", "", "50 09 75 1C 05 90 90 01 12 10 37"},
    {"MOV4 M.1 K.70000", "", "50 12 75 1C 70 75 1D 11 75 1E 01 75 1F 00 90 90 01 12 10 43"},
    {"BINBCD2 C.1.CL SXS", "/E", "50 10 90 9F 08 E0 F5 1C A3 E0 F5 1D 90 98 06 12 10 4E"},
    {"BCDBIN1 W.MIN 3.5", "", "50 0C 90 81 85 E0 F5 1C 90 9F F2 12 15 C8"},
    {"NEG4 A.8000H", "/E", "50 06 90 80 00 12 10 75"},
    {"ABS2 M.0 @M.2", "",
     "50 1A 90 90 02 E0 F5 F0 A3 E0 F5 83 85 F0 82 E0 F5 1C A3 E0 F5 1D 90 90 00 12 17 CC"},
    // An indirect destination is the 13-byte pointer load, and the JNC grows.
    {"INC2 @M.4", "", "50 10 90 90 04 E0 F5 F0 A3 E0 F5 83 85 F0 82 12 17 0E"},
    // CMP: byte1 into WORK1, byte2 into WORK2, no DPTR; a constant is a source.
    {"CMP1 M.1 M.2", "", "50 0F 90 90 01 E0 F5 1C 90 90 02 E0 F5 18 12 10 53"},
    {"CMP2 K.5 M.0", "/E", "50 13 75 1C 05 75 1D 00 90 90 00 E0 F5 18 A3 E0 F5 19 12 10 21"},
    // SWAP is inline, the same with and without /E.
    {"SWAP M.7", "", "50 06 90 90 07 E0 C4 F0"},
    {"SWAP M.7", "/E", "50 06 90 90 07 E0 C4 F0"},
    // Two data instructions after one LD: each tests C with its own JNC.
    {"INC1 M.0\nDEC1 M.0", "", "50 06 90 90 00 12 16 FE | 50 06 90 90 00 12 17 42"},
    // Usage: bad, missing or extra operands, each with the row's syntax.
    {"MOV1 K.5 M.1", "", "Use syntax:   MOV1 byte1 byte2   'comment"},
    {"MOV2 M.1 K.70000", "", "Use syntax:   MOV2 byte1 byte2   'comment"},
    {"MOV1 M.1", "", "Use syntax:   MOV1 byte1 byte2   'comment"},
    {"INC1 M.3 M.4", "", "Use syntax:   INC1 byte   'comment"},
    {"CMP1 M.1 M.2 M.3", "", "Use syntax:   CMP1 byte1 byte2   'comment"},
    {"ANDB M.1 M.2 M.3 M.4", "", "Use syntax:   ANDB byte1 byte2 byte3   'comment"},
    {"CPLB SXS", "", "Use syntax:   CPLB byte   'comment"},
    {"MOV2 C.0.FH M.0", "", "Use syntax:   MOV2 byte1 byte2   'comment"},
    {"MOV1 M.0.1 M.1", "", "Use syntax:   MOV1 byte1 byte2   'comment"},
    {"SWAP K.1", "", "Use syntax:   SWAP byte   'comment"},
    // The rung check, after the usage check.
    {"ANDB M.1 M.2 M.3", "", "ANDB requires at least one previous LD(NOT)", 0},
    {"INC1 M.3 M.4", "", "Use syntax:   INC1 byte   'comment", 0},
    {"SWAP M.7", "", "SWAP requires at least one previous LD(NOT)", 0},
};

TEST(DataFrame, CompilesEachCase) {
  for (const DataCase& t : kCases) EXPECT_EQ(TestCompile(t.Flags).Source(t.Source, t.Depth), t.Expected) << t;
}

TEST(DataFrame, EmptiesTheCacheAndClosesTheRungButKeepsTheDepth) {
  TestCompile d("");
  d.C.State.CachedAddress = 0x9000;
  ASSERT_EQ(d.Line("MOV1 M.1 M.2", 3), "50 0C 90 90 02 E0 F5 1C 90 90 01 12 10 37");
  EXPECT_EQ(d.C.State.CachedAddress, 0u);
  EXPECT_TRUE(d.C.State.RungClosed);
  EXPECT_EQ(d.C.State.BitDepth, 3);
}

TEST(DataFrame, LeavesTheStateAloneOnAnError) {
  TestCompile d("");
  d.C.State.CachedAddress = 0x9000;
  ASSERT_EQ(d.Line("MOV1 K.1 M.2", 1), "Use syntax:   MOV1 byte1 byte2   'comment");
  EXPECT_TRUE(d.C.Stmt.Code.empty());
  EXPECT_EQ(d.C.State.CachedAddress, 0x9000u);
  EXPECT_FALSE(d.C.State.RungClosed);
  // The bad destination does not keep the source from being parsed.
  ASSERT_EQ(d.C.Stmt.Effects.Operands().size(), 1u);
  EXPECT_EQ(d.C.Stmt.Effects.Operands()[0].Text, "M.2");
}

// The frame calls the row's routine: a row without one would have nothing
// to call.
TEST(DataFrame, EveryFrameRowNamesItsRoutine) {
  for (const InstructionRow* row = InstructionTableBegin(); row != InstructionTableEnd(); ++row) {
    if (row->Handler_ == HandleDataInstruction) {
      EXPECT_NE(row->Routine, nullptr) << row->Mnemonic;
    }
  }
}

// The 256-KB model calls every routine through its entry, /E or not.
TEST(DataFrame, BankedModelUsesTheEntryAddress) {
  EXPECT_EQ(TestCompile("/K256").Line("CPLB M.5", 1), "50 06 90 90 05 12 10 12");
  EXPECT_EQ(TestCompile("/K256").Line("RESWD", 1), "50 03 12 10 00");
}

}  // namespace
