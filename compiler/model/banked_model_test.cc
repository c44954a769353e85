#include "compiler/model/banked_model.h"

#include <gtest/gtest.h>

#include "compiler/code/statement_code.h"

namespace {

const CodeModel& M() { return BankedModel(); }

std::string HexAt(const std::vector<uint8_t>& image, uint32_t at, size_t n) {
  StatementCode code;
  for (size_t i = 0; i < n; ++i) code.Byte(image[at + i]);
  return code.Hex();
}

TEST(BankedModel, ImageStartsWithLinkCodesEndMarkAndNops) {
  std::vector<uint8_t> image = M().CreateImage();
  ASSERT_EQ(image.size(), 229376u);
  EXPECT_EQ(image[0x0000], 0xFF);
  EXPECT_EQ(image[0x1FFF], 0xFF);
  EXPECT_EQ(image[0x2000], 0x00);
  EXPECT_EQ(HexAt(image, 0x0DFF8, 8), "90 00 00 74 01 02 00 80");
  EXPECT_EQ(HexAt(image, 0x1BFF8, 8), "90 00 00 74 02 02 00 80");
  EXPECT_EQ(HexAt(image, 0x29FF8, 8), "90 00 00 74 03 02 00 80");
  EXPECT_EQ(HexAt(image, 0x37FF8, 8), "00 FF AA 55 AA 55 FF 00");
  EXPECT_EQ(image[0x37FF7], 0x00);
}

TEST(BankedModel, PlacementNeverStraddlesABank) {
  struct Case {
    uint32_t At;
    size_t Length;
    std::optional<uint32_t> Placed;
  };
  const Case cases[] = {
      {0x2000, 6, 0x2000},        {0xDFF2, 6, 0xDFF2},  // ends exactly at 0xDFF7: stays in bank 0
      {0xDFF8, 1, 0xE000},                              // the next statement, however short, moves
      {0xDFF0, 10, 0xE000},                             // a GOTO that would reach the link code
      {0x1BFF7, 1, 0x1BFF7},      {0x1BFF7, 2, 0x1C000},
      {0x29FF0, 9, 0x2A000},      {0x37FF0, 8, 0x37FF0},  // the last byte of the code space
      {0x37FF0, 9, std::nullopt}, {0x37FF8, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(M().Place(c.At, c.Length), c.Placed) << std::hex << c.At << " +" << c.Length;
  }
}

TEST(BankedModel, FlowFormsAreFar) {
  struct Case {
    FlowKind Kind;
    const char* Bytes;
  };
  const Case cases[] = {
      {FlowKind::kJmp, "50 08 90 00 00 74 00 02 00 80"},
      {FlowKind::kGoto, "50 08 90 00 00 74 00 02 00 80"},
      {FlowKind::kGosub, "50 08 90 00 00 74 00 12 00 A0"},
  };
  for (const Case& c : cases) {
    StatementCode code;
    EXPECT_EQ(M().EmitFlow(code, c.Kind), 3u);  // MOV DPTR's zero operand
    EXPECT_EQ(code.Hex(), c.Bytes);
  }
  StatementCode end;
  M().EmitEnd(end);
  EXPECT_EQ(end.Hex(), "02 00 C0");
}

TEST(BankedModel, PatchWritesOffsetAndBank) {
  std::vector<uint8_t> image = M().CreateImage();
  // A GOTO moved to 0xE000 patches at 0xE003 with a label at linear 0x1C010.
  M().PatchTarget(image, 0xE003, 0x1C010);
  EXPECT_EQ(HexAt(image, 0xE003, 4), "00 10 00 02");
  // JME with CodeAddress 0x2A005.
  M().PatchTarget(image, 0x3000, 0x2A005);
  EXPECT_EQ(HexAt(image, 0x3000, 4), "00 05 00 03");
}

TEST(BankedModel, RoutinesAlwaysUseTheEntryPointTable) {
  CompileOptions without_e;
  EXPECT_EQ(M().RoutineAddress(*FindFirmwareRoutine("ANDB"), without_e), 0x1009);
  EXPECT_EQ(M().RoutineAddress(*FindFirmwareRoutine("SFR"), without_e), 0x1006);
  EXPECT_EQ(M().RoutineAddress(*FindFirmwareRoutine("RESWD"), without_e), 0x1000);
}

TEST(BankedModel, OptionsThatTheModelDoesNotRead) {
  CompileOptions given;
  given.ProgramModel = 256;
  given.Terminal = true;
  given.TerminalLength = 20;
  given.ZrvLogic = true;
  given.ListingFile = true;
  CompileOptions o = M().EffectiveOptions(given);
  EXPECT_TRUE(o.EntryPointTable);
  EXPECT_TRUE(o.XMemory);
  EXPECT_FALSE(o.Terminal);
  EXPECT_FALSE(o.ZrvLogic);
  EXPECT_TRUE(o.ListingFile);
  EXPECT_FALSE(M().HasZrvInstructions());
  EXPECT_TRUE(M().HasFastPulseBits());
}

TEST(BankedModel, FinishWritesHeaderAndFillsPastTheCode) {
  std::vector<uint8_t> image = M().CreateImage();
  // highest slave 3, 5 counters, 2 impulse counters
  const ProgramSummary program{0x2001, 0x1FDF - 0x20, {3, 5, 2}, std::nullopt};
  image[0x2000] = 0x22;
  M().FinishImage(image, program);
  EXPECT_EQ(HexAt(image, 0x1FE0, 16), "50 05 FF 02 FF 03 FF FF C0 1F 00 41 00 00 FF FF");
  EXPECT_EQ(image[0x2000], 0x22);
  EXPECT_EQ(image[0x2001], 0xFF);
  EXPECT_EQ(image[0xDFF8], 0xFF);  // the link code of a bank the code never reaches
  EXPECT_EQ(image[0x37FF7], 0xFF);
  EXPECT_EQ(HexAt(image, 0x37FF8, 8), "00 FF AA 55 AA 55 FF 00");
}

TEST(BankedModel, HeaderWithoutTextLinesStartsAtTheHeader) {
  std::vector<uint8_t> image = M().CreateImage();
  EXPECT_EQ(M().TextTopStart(), 0x1FDFu);
  M().FinishImage(image, {0xE005, M().TextTopStart(), {}, std::nullopt});
  // first used 0x1FE0, used length 0xE005 - 0x1FE0 = 0xC025
  EXPECT_EQ(HexAt(image, 0x1FE8, 6), "E0 1F 00 25 C0 00");
}

TEST(BankedModel, StatisticsLines) {
  ProgramSummary program;
  program.TextTop = 0x1FDF - 816;             // 10 %
  program.CodeAddress = 0x2000 + 221176 / 2;  // 50 %
  EXPECT_EQ(M().UsageStatistics(program),
            "TEXT BYTES USED........... 10%\r\nOBJECT BYTES USED......... 50%\r\n");
  EXPECT_FALSE(M().PrintsMessageCount(CompileOptions{}));
}

}  // namespace
