// Whole compiles for the 256-KB model: placement across banks, far jumps and
// their patching, the header and fill, and what the model does not read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/code/statement_code.h"
#include "compiler/testing/memory_compile_testing.h"
#include "compiler/testing/statement_testing.h"
#include "platform/memory_file_system.h"

namespace {

constexpr uint32_t kBank1 = 0xE000, kBank2 = 0x1C000, kBank3 = 0x2A000;
constexpr uint32_t kBank0End = 0xDFF8, kBank1End = 0x1BFF8, kBank2End = 0x29FF8;

struct Result {
  int Code = -1;
  std::string Err;
  std::vector<uint8_t> Obj;
  std::vector<std::string> Boxes;
};

// Compiles PROG.PRG = `source` with /K256 and the options in `flags`.
Result Compile(const std::string& source, const std::string& flags = "") {
  MemoryFileSystem files;
  files.Put("PROG.PRG", source);
  const CompileOptions o = statement_testing::OptionsOf("/K256 " + flags + " PROG");
  memory_compile_testing::CompileOutput out = memory_compile_testing::CompileInMemory(files, o);
  Result r;
  r.Code = out.ExitCode;
  r.Err = out.Err;
  r.Obj = out.Obj;
  for (const auto& box : out.Boxes) r.Boxes.push_back(box.Text);
  return r;
}

// A source assembled line by line, which knows where the next statement's
// code goes when every statement is placed as the model places it.
class Source {
 public:
  Source& Line(const std::string& line) {
    Text += line + "\r\n";
    return *this;
  }
  // `line` emits `length` bytes; moves to the next bank as the model does.
  Source& Code(const std::string& line, uint32_t length) {
    Address = PlacedAt(length) + length;
    return Line(line);
  }
  uint32_t PlacedAt(uint32_t length) const {
    return Address + length - 1 >= BankEnd() ? NextBank() : Address;
  }
  // Code up to `target` (which must not lie in the gap before a bank's
  // end): 44-byte ADD4 statements under one rung while they fit, then NOPs.
  Source& FillTo(uint32_t target) {
    if (target - Address >= 2 * kAdd4Length) Code("LD M.1.0", 6);
    while (PlacedAt(kAdd4Length) + kAdd4Length <= target) Code("ADD4 M.0 M.4 M.8", kAdd4Length);
    while (Address < target) Code("NOP", 1);
    return *this;
  }
  static constexpr uint32_t kAdd4Length = 44;
  uint32_t address() const { return Address; }
  const std::string& text() const { return Text; }

 private:
  uint32_t BankEnd() const {
    return Address < kBank1   ? kBank0End
           : Address < kBank2 ? kBank1End
           : Address < kBank3 ? kBank2End
                              : 0x37FF8;
  }
  uint32_t NextBank() const { return Address < kBank1 ? kBank1 : Address < kBank2 ? kBank2 : kBank3; }

  std::string Text;
  uint32_t Address = 0x2000;
};

std::string Hex(const std::vector<uint8_t>& image, uint32_t at, size_t n) {
  StatementCode code;
  for (size_t i = 0; i < n && at + i < image.size(); ++i) code.Byte(image[at + i]);
  return code.Hex();
}

TEST(BankedCompile, SmallestProgramEndsInBankZero) {
  Result r = Compile("END\r\n");
  ASSERT_EQ(r.Code, 0) << r.Err;
  ASSERT_EQ(r.Obj.size(), 229376u);
  EXPECT_EQ(Hex(r.Obj, 0x2000, 4), "02 00 C0 FF");
  for (uint32_t a : {0xDFF8u, 0x1BFF8u, 0x29FF8u, 0x37FF7u}) EXPECT_EQ(r.Obj[a], 0xFF) << std::hex << a;
  EXPECT_EQ(Hex(r.Obj, 0x37FF8, 8), "00 FF AA 55 AA 55 FF 00");
  // header: no counters, no text; first used address 0x1FE0, length 0x2003 - 0x1FE0
  EXPECT_EQ(Hex(r.Obj, 0x1FE0, 16), "50 00 FF 00 FF 00 FF FF E0 1F 00 23 00 00 FF FF");
  EXPECT_NE(r.Err.find("OBJECT BYTES USED......... 0%\r\n"), std::string::npos);
  EXPECT_EQ(r.Err.find("TOTAL OBJECT BYTES USED"), std::string::npos);
}

TEST(BankedCompile, StatementEndingAtTheBankEndStaysAndTheNextMoves) {
  Source s;
  s.FillTo(0xDFEC).Code("LD M.0.0", 6).Code("AND M.0.1", 2);
  for (int i = 0; i < 4; ++i) s.Code("NOP", 1);  // the last ends exactly at 0xDFF7
  ASSERT_EQ(s.address(), 0xDFF8u);
  s.Code("NOP", 1).Line("END");
  Result r = Compile(s.text());
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(Hex(r.Obj, 0xDFF2, 6), "82 E1 00 00 00 00");
  EXPECT_EQ(Hex(r.Obj, 0xDFF8, 8), "90 00 00 74 01 02 00 80");  // the link code stays
  EXPECT_EQ(Hex(r.Obj, 0xE000, 5), "00 02 00 C0 FF");
}

// The link code loads A and DPTR, so a statement that moves to the next bank
// must fetch its byte again instead of counting on the accumulator cache.
TEST(BankedCompile, StatementMovedToTheNextBankDoesNotUseTheCache) {
  Source s;
  s.FillTo(0xDFF2).Code("LD M.0.0", 6);
  ASSERT_EQ(s.address(), 0xDFF8u);
  s.Line("OUT M.0.1").Line("AND M.0.2").Line("END");
  Result r = Compile(s.text());
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(Hex(r.Obj, 0xDFF2, 6), "90 90 00 E0 A2 E0");
  EXPECT_EQ(Hex(r.Obj, 0xE000, 7), "90 90 00 E0 92 E1 F0");  // fetched again
  EXPECT_EQ(Hex(r.Obj, 0xE007, 3), "82 E2 02");              // then cached as usual
}

TEST(BankedCompile, MovedGotoKeepsItsReferenceAndGetsTheFarAddress) {
  Source s;
  s.Code("LD M.0.0", 6).FillTo(0xDFF0).Code("GOTO FAR", 10);
  ASSERT_EQ(s.address(), 0xE00Au);
  s.FillTo(0x1C010).Line("FAR:").Line("END");
  Result r = Compile(s.text());
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(Hex(r.Obj, 0xDFF0, 8), "00 00 00 00 00 00 00 00");  // the gap runs into the link code
  EXPECT_EQ(Hex(r.Obj, 0xE000, 10), "50 08 90 00 10 74 02 02 00 80");
  EXPECT_EQ(Hex(r.Obj, 0x1BFF8, 8), "90 00 00 74 02 02 00 80");
  EXPECT_EQ(r.Obj[0x29FF8], 0xFF);  // bank 3 is never reached
}

TEST(BankedCompile, JmeInTheLastBankPatchesOffsetAndBank) {
  Source s;
  s.Code("LD M.0.0", 6).Code("JMP", 10).FillTo(0x2A005).Line("JME").Line("END");
  Result r = Compile(s.text());
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(Hex(r.Obj, 0x2006, 10), "50 08 90 00 05 74 03 02 00 80");
  EXPECT_EQ(Hex(r.Obj, 0x2A005, 3), "02 00 C0");
  for (uint32_t a : {0xDFF8u, 0x1BFF8u, 0x29FF8u})
    EXPECT_EQ(r.Obj[a], 0x90) << std::hex << a;  // every link code is reached
}

TEST(BankedCompile, GosubAndEndUseTheFarRoutines) {
  Result r = Compile("LD M.0.0\r\nGOSUB SUB\r\nEND\r\nSUB:\r\nRET\r\n");
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(Hex(r.Obj, 0x2000, 20), "90 90 00 E0 A2 E0 50 08 90 20 13 74 00 12 00 A0 02 00 C0 02");
}

TEST(BankedCompile, ProgramFillingThreeBanks) {
  Source s;
  s.FillTo(kBank2 + 0x100).Line("END");
  Result r = Compile(s.text());
  ASSERT_EQ(r.Code, 0) << r.Err;
  ASSERT_EQ(r.Obj.size(), 229376u);
  EXPECT_EQ(Hex(r.Obj, 0xDFF8, 8), "90 00 00 74 01 02 00 80");
  EXPECT_EQ(Hex(r.Obj, 0x1BFF8, 8), "90 00 00 74 02 02 00 80");
  EXPECT_EQ(Hex(r.Obj, 0x29FF8, 8), "FF FF FF FF FF FF FF FF");
  EXPECT_EQ(Hex(r.Obj, 0x37FF8, 8), "00 FF AA 55 AA 55 FF 00");
  // every ADD4 calls the entry point 0x102D although /E is not given
  EXPECT_EQ(Hex(r.Obj, 0x2006 + 41, 3), "12 10 2D");
}

TEST(BankedCompile, OutOfObjectMemoryInTheLastBank) {
  Source s;
  s.FillTo(0x37FF0);
  s.Line("LD M.0.0").Line("LD M.0.1").Line("END");  // 6 bytes fit, then 4 do not
  Result r = Compile(s.text());
  EXPECT_EQ(r.Code, 3);
  EXPECT_NE(r.Err.find("Out of Object Memory"), std::string::npos);
}

TEST(BankedCompile, WhatTheModelHasAndLacks) {
  struct Case {
    const char* Line;
    const char* Error;  // empty: compiles
  };
  const Case cases[] = {
      {"LD T.10", ""},
      {"LD T.20", ""},
      {"LD X.24567.0", ""},  // X without /X
      {"LD A.FFFFH.0", ""},
      {"READ1 M.0 M.1", "Instruction not valid"},
      {"WRITE2 M.0 M.1", "Instruction not valid"},
      {"IOREFR", "Instruction not valid"},
      {"5 >HELLO", "Instruction not valid"},  // no messages, even with /T20
  };
  for (const Case& c : cases) {
    Result r = Compile(std::string("LD M.0.0\r\n") + c.Line + "\r\nEND\r\n", "/T20");
    if (*c.Error) {
      EXPECT_EQ(r.Code, 3) << c.Line;
      EXPECT_NE(r.Err.find(std::string("2             ") + c.Error + "\r\n"), std::string::npos)
          << c.Line << "\n"
          << r.Err;
    } else {
      EXPECT_EQ(r.Code, 0) << c.Line << "\n" << r.Err;
    }
    EXPECT_EQ(r.Err.find("NUMBER OF MESSAGES"), std::string::npos) << c.Line;
  }
}

TEST(BankedCompile, PulseBitsOfThisModelAreInvalidElsewhere) {
  MemoryFileSystem files;
  files.Put("PROG.PRG", "LD T.10\r\nEND\r\n");
  CompileOptions o;
  o.ProgramName = "PROG";
  EXPECT_EQ(memory_compile_testing::CompileInMemory(files, o).ExitCode, 3);
  EXPECT_NE(files.Contents("PROG.ERR")->find("Use syntax:   LD bit   'comment"), std::string::npos);
}

}  // namespace
