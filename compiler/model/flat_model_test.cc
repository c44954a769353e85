#include "compiler/model/flat_model.h"

#include <gtest/gtest.h>

#include "compiler/code/statement_code.h"

namespace {

std::string HexAt(const std::vector<uint8_t>& image, uint32_t at, size_t n) {
  StatementCode code;
  for (size_t i = 0; i < n; ++i) code.Byte(image[at + i]);
  return code.Hex();
}

TEST(FlatModel, ImagesOfBothSizes) {
  struct Case {
    int Kb;
    size_t Size;
    uint32_t Limit;
  };
  for (Case c : {Case{32, 32768, 0x7FF8}, Case{64, 65536, 0xFFF8}}) {
    const CodeModel& m = ModelFor(c.Kb);
    std::vector<uint8_t> image = m.CreateImage();
    ASSERT_EQ(image.size(), c.Size);
    EXPECT_EQ(m.ObjectLimit(), c.Limit);
    EXPECT_EQ(m.TextTopStart(), 0x1FEFu);
    EXPECT_EQ(HexAt(image, c.Limit, 8), "00 FF AA 55 AA 55 FF 00");
    EXPECT_EQ(image[0], 0xFF);
    EXPECT_EQ(image[c.Limit - 1], 0xFF);
  }
}

TEST(FlatModel, PlaceIsAFitsTest) {
  const CodeModel& m = ModelFor(64);
  EXPECT_EQ(m.Place(0x2000, 6), 0x2000u);
  EXPECT_EQ(m.Place(0xFFF0, 8), 0xFFF0u);  // ends exactly at the limit
  EXPECT_EQ(m.Place(0xFFF0, 9), std::nullopt);
  EXPECT_EQ(m.Place(0xFFF8, 1), std::nullopt);
  EXPECT_EQ(m.Place(0x2000, 0x10000), std::nullopt);
  EXPECT_EQ(ModelFor(32).Place(0x7FF0, 9), std::nullopt);
}

TEST(FlatModel, FlowEndPatchAndRoutines) {
  const CodeModel& m = ModelFor(64);
  StatementCode jmp, gosub, end;
  EXPECT_EQ(m.EmitFlow(jmp, FlowKind::kJmp), 3u);  // the zero address bytes
  EXPECT_EQ(m.EmitFlow(gosub, FlowKind::kGosub), 3u);
  EXPECT_EQ(m.CodeStart(), 0x2000u);
  m.EmitEnd(end);
  EXPECT_EQ(jmp.Hex(), "50 03 02 00 00");
  EXPECT_EQ(gosub.Hex(), "50 03 12 00 00");
  EXPECT_EQ(end.Hex(), "22");
  std::vector<uint8_t> image = m.CreateImage();
  m.PatchTarget(image, 0x2003, 0x2A5C);
  EXPECT_EQ(HexAt(image, 0x2003, 2), "2A 5C");
  m.PatchTarget(image, 0xFFFF, 0x1234);  // past the image: ignored

  CompileOptions plain, entry;
  entry.EntryPointTable = true;
  const FirmwareRoutine& andb = *FindFirmwareRoutine("ANDB");
  const FirmwareRoutine& read1 = *FindFirmwareRoutine("READ1");
  EXPECT_EQ(m.RoutineAddress(andb, plain), 0x1021);
  EXPECT_EQ(m.RoutineAddress(andb, entry), 0x1009);
  EXPECT_EQ(m.RoutineAddress(read1, entry), 0x1DAE);  // no entry: always direct
}

struct FinishCase {
  bool Terminal;
  int HighestMessage;
  uint32_t CodeAddress;
  uint32_t TextTop;
  const char* Header;  // 0x1FF0..0x1FF7
};

TEST(FlatModel, FinishImageWritesTheHeader) {
  const FinishCase cases[] = {
      {false, -1, 0x2001, 0x1FEF, "50 03 02 1F FF FF 01 01"},
      {false, -1, 0x20FF, 0x1FEF, "50 03 02 1F FF FF 01 01"},  // 255 bytes: one page
      {false, -1, 0x2100, 0x1EEF, "50 03 02 1F FF FF 02 02"},  // 256 bytes: two pages
      {true, -1, 0x2001, 0x1FEF, "50 03 02 1F 00 00 01 01"},   // /T without messages
      {true, 3, 0x2040, 0x1FEF, "50 03 02 1F 34 21 01 01"},
  };
  for (const FinishCase& f : cases) {
    const CodeModel& m = ModelFor(64);
    std::vector<uint8_t> image = m.CreateImage();
    ProgramSummary program{f.CodeAddress, f.TextTop, {31, 3, 2}, std::nullopt};
    if (f.Terminal) program.MessageTable = f.HighestMessage >= 0 ? 0x2134 : 0;
    m.FinishImage(image, program);
    EXPECT_EQ(HexAt(image, 0x1FF0, 8), f.Header) << std::hex << f.CodeAddress;
    EXPECT_EQ(HexAt(image, 0xFFF8, 8), "00 FF AA 55 AA 55 FF 00");
  }
}

TEST(FlatModel, UsageStatistics) {
  CompileOptions o;
  const CodeModel& m = ModelFor(32);
  ProgramSummary program;
  program.TextTop = 0x1FEF - 818;        // 10.004 %
  program.CodeAddress = 0x2000 + 12283;  // 49.99 % of 24,568
  EXPECT_EQ(m.UsageStatistics(program),
            "TEXT BYTES USED........... 10%\r\nTOTAL OBJECT BYTES USED... 49%\r\n");
  EXPECT_FALSE(m.PrintsMessageCount(o));
  o.Terminal = true;
  EXPECT_TRUE(m.PrintsMessageCount(o));
}

}  // namespace
