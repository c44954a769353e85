#include "compiler/operands/operand_parser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "compiler/statements/declarations.h"
#include "compiler/testing/statement_testing.h"

// Failure messages name the area as the manual writes it.
void PrintTo(OperandArea area, std::ostream* os) { *os << '"' << RowOf(area).Name << '"'; }

namespace {

using statement_testing::TestCompile;
using A = OperandArea;

enum Kind { kInvalid, kByte, kBit };

struct ParseCase {
  const char* Text;
  Kind Kind_;
  OperandArea Area = OperandArea::kNone;
  uint32_t Address = 0;  // for constants: the value of ConstBytes
  int Bit = 0;
  const char* Mnemonic = "LD";
  const char* Second = "M.0";
  bool X = false;
};

uint32_t ConstValue(const OperandInfo& r) {
  return r.ConstBytes[0] | r.ConstBytes[1] << 8 | r.ConstBytes[2] << 16 |
         static_cast<uint32_t>(r.ConstBytes[3]) << 24;
}

const std::string kTwenty = "12345678901234567890";
const std::string kLeadingZeros = "00000000000000000001";

const ParseCase kCases[] = {
    // Memory areas
    {"M.0", kByte, A::kM, 0x9000},
    {"M.1023.7", kBit, A::kM, 0x93FF, 7},
    {"M.007", kByte, A::kM, 0x9007},
    {"H.5.3", kBit, A::kH, 0x9405, 3},
    {"H.1023", kByte, A::kH, 0x97FF},
    {"X.0", kInvalid},
    {"X.24567.1", kBit, A::kX, 0xA000 + 24567, 1, "LD", "", true},
    {"X.24568", kInvalid, A::kNone, 0, 0, "LD", "", true},
    // Slave area
    {"5.10", kByte, A::kSlave, 0x828A},
    {"05.10", kByte, A::kSlave, 0x828A},
    {"31.127.7", kBit, A::kSlave, 0x8FFF, 7},
    {"0.0", kByte, A::kSlave, 0x8000},
    {"123.0", kInvalid},
    {"5", kInvalid},
    // Counters and impulse counters
    {"C.0.CB", kByte, A::kCounterCB, 0x9800},
    {"C.0.FH", kByte, A::kCounterFH, 0x9804},
    {"C.3.CL", kByte, A::kCounterCL, 0x9810},
    {"C.127.CKDW", kBit, A::kCounterCkdw, 0x9A7B, 3},
    {"C.1.OUT", kBit, A::kCounterOut, 0x9805, 1},
    {"C.128.IN", kInvalid},
    {"C.1", kInvalid},
    {"C.1.XX", kInvalid},
    {"P.5.OUTD", kBit, A::kImpulseOutd, 0x9C05, 2},
    {"P.0.IN", kBit, A::kImpulseIn, 0x9C00, 0},
    {"P.5.OUT", kInvalid},
    {"P.5.CL", kInvalid},
    // Fixed names
    {"T.50", kBit, A::kPulse, 0x9F00, 0},
    {"T.2000", kBit, A::kPulse, 0x9F00, 5},
    {"T.10", kInvalid},
    {"T.050", kInvalid},
    {"F.<", kBit, A::kFlagLess, 0x9F10, 3},
    {"F.E", kBit, A::kFlagE, 0x9F10, 7},
    {"F.X", kInvalid},
    {"W.SEC", kByte, A::kClock, 0x9FF1},
    {"W.YEAR", kByte, A::kClock, 0x9FF7},
    {"W.CB.ADJ", kBit, A::kClockAdjust, 0x9FF0, 0},
    {"W.CB", kInvalid},
    {"SXS", kByte, A::kSxs, 0x9F08},
    {"SXS.1", kInvalid},
    // Absolute addresses
    {"A.9FFFH", kByte, A::kAbsolute, 0x9FFF},
    {"A.8000H.7", kBit, A::kAbsolute, 0x8000, 7},
    {"A.A000H", kInvalid},
    {"A.A000H", kByte, A::kAbsolute, 0xA000, 0, "LD", "", true},
    {"A.FFFFH", kByte, A::kAbsolute, 0xFFFF, 0, "LD", "", true},
    {"A.7FFFH", kInvalid, A::kNone, 0, 0, "LD", "", true},
    {"A.8000", kInvalid},
    {"A.08000H", kInvalid},
    {"A.H", kInvalid},
    // Indirect
    {"@M.10", kByte, A::kM, 0x900A},
    {"@M.10.1", kInvalid},
    {"@C.3.IN", kInvalid},
    // Malformed
    {"M..3", kInvalid},
    {"M.1024", kInvalid},
    {"M.3.8", kInvalid},
    {"12.128", kInvalid},
    {"32.0", kInvalid},
    {"M.1A", kInvalid},
    {"M.1.2.3", kInvalid},
    {"M.-1", kInvalid},
    {"M", kInvalid},
    {"M.", kInvalid},
    {"", kInvalid},
    {"@", kInvalid},
    {"Z.1", kInvalid},
    {"ABC", kInvalid},
    // Constants: width from the mnemonic's last character
    {"K.255", kByte, A::kConstant1, 0xFF, 0, "ADD1"},
    {"K.256", kInvalid, A::kNone, 0, 0, "ADD1"},
    {"K.-1", kByte, A::kConstant1, 0xFF, 0, "ADD1"},
    {"K.-128", kByte, A::kConstant1, 0x80, 0, "ADD1"},
    {"K.-129", kInvalid, A::kNone, 0, 0, "ADD1"},
    {"K.-0", kInvalid, A::kNone, 0, 0, "ADD1"},
    {"K.-1", kByte, A::kConstant2, 0xFFFF, 0, "ADD2"},
    {"K.FFFFH", kByte, A::kConstant2, 0xFFFF, 0, "ADD2"},
    {"K.10000H", kInvalid, A::kNone, 0, 0, "ADD2"},
    {"K.65536", kInvalid, A::kNone, 0, 0, "ADD2"},
    {"K.-32769", kInvalid, A::kNone, 0, 0, "ADD2"},
    {"K.01020304H", kByte, A::kConstant4, 0x01020304, 0, "ADD4"},
    {"K.4294967295", kByte, A::kConstant4, 0xFFFFFFFF, 0, "ADD4"},
    {"K.4294967296", kInvalid, A::kNone, 0, 0, "ADD4"},
    {"K.-2147483648", kByte, A::kConstant4, 0x80000000, 0, "ADD4"},
    {"K.-2147483649", kInvalid, A::kNone, 0, 0, "ADD4"},
    {"K.1B", kByte, A::kConstant1, 1, 0, "ADD1"},
    {"K.1BH", kByte, A::kConstant1, 0x1B, 0, "ADD1"},
    {"K.H", kByte, A::kConstant1, 0, 0, "ADD1"},
    {"K.B", kByte, A::kConstant1, 0, 0, "ADD1"},
    {"K.11111111111111111111111111111111B", kByte, A::kConstant4, 0xFFFFFFFF, 0, "ADD4"},
    {"K.111111111111111111111111111111111B", kInvalid, A::kNone, 0, 0, "ADD4"},
    {"K.000000001H", kInvalid, A::kNone, 0, 0, "ADD4"},
    {"K.2B", kInvalid, A::kNone, 0, 0, "ADD1"},
    {"K.1G", kInvalid, A::kNone, 0, 0, "ADD1"},
    {"K.-", kInvalid, A::kNone, 0, 0, "ADD1"},
    {"K.1-", kInvalid, A::kNone, 0, 0, "ADD1"},
    {"K.-1H", kInvalid, A::kNone, 0, 0, "ADD2"},
    {"K.", kInvalid, A::kNone, 0, 0, "ADD1"},
    {"K.1.2", kInvalid, A::kNone, 0, 0, "ADD1"},
    // Constants: mnemonics without a width
    {"K.100", kInvalid, A::kNone, 0, 0, "CPLB"},
    {"K.255", kByte, A::kConstant1, 0xFF, 0, "ANDB"},
    {"K.256", kInvalid, A::kNone, 0, 0, "MOVBLK"},
    {"K.-1", kInvalid, A::kNone, 0, 0, "ANDB"},
    {"K.65535", kByte, A::kConstant2, 0xFFFF, 0, "TIM"},
    {"K.65536", kInvalid, A::kNone, 0, 0, "CNT"},
    {"K.1", kInvalid, A::kNone, 0, 0, ""},
    // Declarations only check the constant
    {"K.100", kByte, A::kConstant, 100, 0, "LIMIT", "="},
    {"K.-70000", kByte, A::kConstant, 0, 0, "LIMIT", "="},
    {"K.4294967296", kInvalid, A::kNone, 0, 0, "LIMIT", "="},
};

TEST(ParseOperand, Forms) {
  for (const ParseCase& t : kCases) {
    TestCompile f(t.X ? "/X" : "");
    OperandInfo r = ParseOperand(f.C, t.Text, t.Mnemonic, t.Second);
    SCOPED_TRACE(std::string(t.Text) + " in " + t.Mnemonic + (t.X ? " with /X" : ""));
    EXPECT_EQ(r.IsByte, t.Kind_ == kByte);
    EXPECT_EQ(r.IsBit, t.Kind_ == kBit);
    if (t.Kind_ == kInvalid) {
      EXPECT_EQ(r.Area, OperandArea::kNone);
      EXPECT_EQ(r.Address, 0u);
      continue;
    }
    EXPECT_EQ(r.Area, t.Area);
    if (RowOf(r.Area).Constant) {
      EXPECT_EQ(ConstValue(r), t.Address);
      continue;
    }
    EXPECT_EQ(r.Address, t.Address);
    EXPECT_EQ(r.AddrHi, t.Address >> 8);
    EXPECT_EQ(r.AddrLo, t.Address & 0xFF);
    EXPECT_EQ(r.BitNo, t.Bit);
    EXPECT_EQ(r.Indirect, t.Text[0] == '@');
  }
}

TEST(ParseOperand, LongNumbersNeitherOverflowNorWrap) {
  struct Case {
    std::string Text;
    const char* Mnemonic;
    const char* Second;
    bool Valid;
  } cases[] = {
      {"M." + kTwenty, "LD", "", false},
      {"M.1." + kTwenty, "LD", "", false},
      {kTwenty + ".1", "LD", "", false},
      {"C." + kTwenty + ".IN", "LD", "", false},
      {"K." + kTwenty, "ADD4", "", false},
      {"K.-" + kTwenty, "ADD4", "", false},
      {"K." + kTwenty, "LIMIT", "=", false},
      {"K.-" + kTwenty, "LIMIT", "=", true},  // a declaration takes any negative
      {"M." + kLeadingZeros, "LD", "", true},
      {"K." + kLeadingZeros, "ADD1", "", true},
      // 2^64 + 1: wraps to 1 in 64-bit arithmetic.
      {"K.18446744073709551617", "ADD1", "", false},
  };
  for (const Case& t : cases) {
    TestCompile f;
    OperandInfo r = ParseOperand(f.C, t.Text, t.Mnemonic, t.Second);
    EXPECT_EQ(r.IsByte || r.IsBit, t.Valid) << t.Text << " in " << t.Mnemonic;
  }
}

// The annotated listing names a DPTR load's byte by the form that parses to it.
TEST(ByteNotation, ParsesBackToTheSameByte) {
  TestCompile f("/X");
  for (const char* text : {"M.0", "M.1023", "H.7", "X.24567", "0.0", "31.127", "12.5", "C.0.CB", "C.127.CL",
                           "C.3.CH", "C.9.FL", "C.9.FH", "W.SEC", "W.YEAR", "SXS", "A.9F20H", "A.FFFFH"}) {
    const OperandInfo r = ParseOperand(f.C, text, "MOV1", "");
    ASSERT_TRUE(r.IsByte) << text;
    EXPECT_EQ(ByteNotation(r.Address), text);
  }
}

// A parse changes nothing: what it raises of the high-water marks comes
// back with the operand, for the statement to record.
TEST(ParseOperand, HighWaterMarks) {
  TestCompile f;
  StatementEffects raised;
  for (const char* text :
       {"C.127.CKDW", "C.3.CL", "P.5.OUTD", "12.100", "3.1.1", "C.128.IN", "32.0", "@P.9.IN"}) {
    raised.Raise(MarksOf(ParseOperand(f.C, text, "LD", "")));
  }
  EXPECT_EQ(raised.Marks().CounterCount, 128);
  EXPECT_EQ(raised.Marks().ImpulseCount, 6);  // the refused @P.9.IN raised nothing
  EXPECT_EQ(raised.Marks().HighestSlave, 12);
  // A declaration's check raises them too.
  raised.Raise(MarksOf(ParseOperand(f.C, "P.20.IN", "NAME", "=")));
  EXPECT_EQ(raised.Marks().ImpulseCount, 21);
  EXPECT_EQ(CounterNumber(ParseOperand(f.C, "C.5.OUT", "LD", "")), 5);
  EXPECT_EQ(f.C.State.Marks.CounterCount, 0);
  EXPECT_EQ(f.C.State.Marks.HighestSlave, 0);
}

TEST(ParseOperand, FastPulseBitsOnlyWhereTheModelHasThem) {
  TestCompile with("/K256");  // the model with the fast pulse bits
  OperandInfo t10 = ParseOperand(with.C, "T.10", "LD", "");
  OperandInfo t20 = ParseOperand(with.C, "T.20", "LD", "");
  EXPECT_TRUE(t10.IsBit);
  EXPECT_EQ(t10.Address, 0x9F00u);
  EXPECT_EQ(t10.BitNo, 6);
  EXPECT_EQ(t20.BitNo, 7);
  TestCompile without;
  EXPECT_FALSE(ParseOperand(without.C, "T.20", "LD", "").IsBit);
}

TEST(ResolveOperand, LabelsResolveOneLevelAndKeepTheAt) {
  TestCompile f;
  f.C.OperandLabels.Add({"SPEED", "K.-5", ""});
  f.C.OperandLabels.Add({"PTR", "M.20  ", ""});
  f.C.OperandLabels.Add({"LAMP", "M.1.4", ""});
  f.C.OperandLabels.Add({"ALIAS", "SPEED", ""});

  OperandInfo r = ResolveOperand(f.C, "SPEED", "ADD2", "M.0");
  EXPECT_EQ(r.Area, OperandArea::kConstant2);
  EXPECT_EQ(ConstValue(r), 0xFFFBu);
  r = ResolveOperand(f.C, "SPEED", "ADD1", "M.0");
  EXPECT_EQ(r.Area, OperandArea::kConstant1);
  EXPECT_EQ(ConstValue(r), 0xFBu);

  r = ResolveOperand(f.C, "@PTR", "MOV1", "M.0");
  EXPECT_TRUE(r.IsByte);
  EXPECT_TRUE(r.Indirect);
  EXPECT_EQ(r.Address, 0x9014u);

  EXPECT_FALSE(ResolveOperand(f.C, "ALIAS", "ADD1", "M.0").IsByte);
  EXPECT_FALSE(ResolveOperand(f.C, "NOSUCH", "ADD1", "M.0").IsByte);

  f.C.Stmt.Words.Word1 = "LD";
  f.C.Stmt.Words.Word2 = "LAMP";
  r = BitOperand(f.C, "LAMP");
  EXPECT_TRUE(r.IsBit);
  EXPECT_EQ(r.Address, 0x9001u);
  EXPECT_EQ(r.BitNo, 4);
  EXPECT_FALSE(BitOperand(f.C, "@LAMP").IsBit);
}

// A label declared by its statement keeps its parsed operand, and a label
// added without one is parsed at each use: every use, first or later, gives
// what parsing the declared text there gives, and a name that is no operand
// is never parsed as one first. The marks the uses raise reach the compile
// once their statements are committed.
TEST(ResolveOperand, KeptOperandsGiveWhatTheDeclaredTextGives) {
  const struct {
    const char* Name;
    const char* Text;
  } labels[] = {{"LAMP", "M.1.4"},
                {"COUNTER_IN_OF_SEVEN", "C.7.IN"},
                {"SLAVE_BYTE", "17.100"},
                {"PTR", "@H.20"},
                {"SPEED", "K.-5"},
                {"BIG", "K.70000"},
                {"SXS", "M.3"},
                {"ABSOLUTE_ONE", "A.9F10H.2"},
                {"PULSE_OF_ONE_SECOND", "T.1000"}};
  TestCompile declared, added, plain;
  for (const auto& l : labels) {
    ASSERT_EQ(declared.Run(std::string(l.Name) + " = " + l.Text, DeclareOperandLabel), "") << l.Name;
    added.C.OperandLabels.Add({l.Name, l.Text, ""});
  }
  const char* const mnemonics[] = {"LD", "MOV1", "ADD2", "MOV4", "CNT"};
  for (const auto& l : labels) {
    for (const std::string& use : {std::string(l.Name), "@" + std::string(l.Name)}) {
      const std::string text = use[0] == '@' ? "@" + std::string(l.Text) : std::string(l.Text);
      for (const char* mnemonic : mnemonics) {
        for (int round = 0; round < 2; ++round) {
          for (TestCompile* f : {&declared, &added, &plain}) {
            f->Prepare(std::string(mnemonic) + " " + use);
          }
          // As written first, then the declared text in the name's place.
          const OperandInfo as_written = ParseOperand(plain.C, use, mnemonic, use);
          const OperandInfo resolved = ParseOperand(plain.C, text, mnemonic, use);
          for (TestCompile* f : {&declared, &added}) {
            const std::string where = use + " in " + mnemonic + (f == &declared ? ", declared" : ", added");
            auto same = [&where](const OperandInfo& r, const OperandInfo& e) {
              EXPECT_EQ(r.IsByte, e.IsByte) << where;
              EXPECT_EQ(r.IsBit, e.IsBit) << where;
              EXPECT_EQ(r.Area, e.Area) << where;
              EXPECT_EQ(r.Address, e.Address) << where;
              EXPECT_EQ(r.AddrHi, e.AddrHi) << where;
              EXPECT_EQ(r.AddrLo, e.AddrLo) << where;
              EXPECT_EQ(r.BitNo, e.BitNo) << where;
              EXPECT_EQ(r.Indirect, e.Indirect) << where;
              EXPECT_EQ(r.ConstBytes, e.ConstBytes) << where;
            };
            same(ResolveOperand(f->C, use, mnemonic, use), resolved);
            same(ByteOperand(f->C, use), as_written.IsByte ? as_written : resolved);
            same(BitOperand(f->C, use), as_written.IsBit ? as_written : resolved);
            CommitStatementEffects(f->C);
          }
        }
      }
    }
  }
  EXPECT_EQ(declared.C.State.Marks.CounterCount, 8);
  EXPECT_EQ(declared.C.State.Marks.HighestSlave, 17);
  EXPECT_EQ(added.C.State.Marks.CounterCount, 8);
  EXPECT_EQ(added.C.State.Marks.HighestSlave, 17);
}

}  // namespace
