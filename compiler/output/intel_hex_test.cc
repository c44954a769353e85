#include "compiler/output/intel_hex.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

std::vector<uint8_t> Counting(size_t n, uint8_t first = 0) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

TEST(IntelHex, RecordsOfSixteenBytesThenTheEndRecord) {
  const std::vector<uint8_t> code = Counting(17);
  const HexSegment segments[] = {{0x2000, code}};
  EXPECT_EQ(IntelHex(segments, "\n"),
            ":10200000000102030405060708090A0B0C0D0E0F58\n"
            ":0120100010BF\n"
            ":00000001FF\n");
}

TEST(IntelHex, NothingButTheEndRecordWithoutBytes) {
  EXPECT_EQ(IntelHex({}), ":00000001FF\r\n");
  const HexSegment empty[] = {{0x12345, {}}};
  EXPECT_EQ(IntelHex(empty), ":00000001FF\r\n");
}

TEST(IntelHex, UpperAddressBitsChangeOnlyAtARecordOfTheirOwn) {
  // From 0xFFFE on: two bytes below 64 KB, the rest in the next 64 KB, then
  // a segment back in the first 64 KB.
  const std::vector<uint8_t> far = Counting(4, 0xA0);
  const std::vector<uint8_t> near = {0x55};
  const HexSegment segments[] = {{0xFFFE, far}, {0x0100, near}};
  EXPECT_EQ(IntelHex(segments, "\n"),
            ":02FFFE00A0A1C0\n"
            ":020000040001F9\n"
            ":02000000A2A3B9\n"
            ":020000040000FA\n"
            ":0101000055A9\n"
            ":00000001FF\n");
}

// Two independent readers load what the writer wrote.
class IntelHexReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavro-hex-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    Dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
  }
  std::filesystem::path Dir;
};

// A 256-KB image with gaps and records that cross the 64-KB boundaries.
struct Image {
  std::vector<uint8_t> Flat = std::vector<uint8_t>(0x40000, 0xFF);
  std::vector<HexSegment> Segments;
  Image() {
    const std::pair<uint32_t, uint32_t> ranges[] = {{0x2000, 0x3003}, {0xFFF7, 0x10021}, {0x2FFF0, 0x40000}};
    uint32_t seed = 1;
    for (auto [from, to] : ranges) {
      for (uint32_t a = from; a < to; ++a)
        Flat[a] = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
      Segments.push_back({from, std::span<const uint8_t>(Flat).subspan(from, to - from)});
    }
  }
};

TEST_F(IntelHexReaders, PythonIntelhexAndSrecCmpReadTheImageBack) {
  if (std::system("/usr/bin/python3 -c 'import intelhex' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-intelhex missing";
  if (std::system("command -v srec_cmp >/dev/null") != 0) GTEST_SKIP() << "srecord missing";
  const Image image;
  const auto hex = Dir / "image.hex";
  const auto bin = Dir / "image.bin";
  std::ofstream(hex, std::ios::binary) << IntelHex(image.Segments);
  std::ofstream(bin, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.Flat.data()), image.Flat.size());
  // python3-intelhex: every byte at its linear address, the gaps filled with 0xFF.
  const std::string python =
      "/usr/bin/python3 -c 'import intelhex,sys; h=intelhex.IntelHex(sys.argv[1]); "
      "sys.exit(0 if h.tobinstr(start=0, size=0x40000) == open(sys.argv[2],\"rb\").read() else 1)' '" +
      hex.string() + "' '" + bin.string() + "'";
  EXPECT_EQ(std::system(python.c_str()), 0);
  // srecord: the same bytes at the same addresses, the gaps left out.
  std::string srec = "srec_cmp '" + hex.string() + "' -intel '" + bin.string() + "' -binary -crop";
  for (const HexSegment& s : image.Segments) {
    char range[40];
    std::snprintf(range, sizeof range, " 0x%X 0x%zX", s.Address, s.Address + s.Bytes.size());
    srec += range;
  }
  EXPECT_EQ(std::system((srec + " >/dev/null").c_str()), 0) << srec;
}

}  // namespace
