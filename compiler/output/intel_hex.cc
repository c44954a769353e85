#include "compiler/output/intel_hex.h"

#include <algorithm>

namespace {

constexpr size_t kRecordBytes = 16;
constexpr uint8_t kData = 0x00;
constexpr uint8_t kEnd = 0x01;
constexpr uint8_t kExtendedLinearAddress = 0x04;

// One record: ':', count, 16-bit offset, type, data, and the checksum that
// makes the sum of all its bytes 0 modulo 256.
void AppendRecord(std::string& out, uint16_t offset, uint8_t type, std::span<const uint8_t> data,
                  std::string_view line_end) {
  static const char kDigits[] = "0123456789ABCDEF";
  uint8_t sum = 0;
  auto put = [&](uint8_t b) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
    sum = static_cast<uint8_t>(sum + b);
  };
  out += ':';
  put(static_cast<uint8_t>(data.size()));
  put(static_cast<uint8_t>(offset >> 8));
  put(static_cast<uint8_t>(offset));
  put(type);
  for (uint8_t b : data) put(b);
  put(static_cast<uint8_t>(-sum));
  out += line_end;
}

}  // namespace

std::string IntelHex(std::span<const HexSegment> segments, std::string_view line_end) {
  std::string out;
  uint32_t upper = 0;  // the upper 16 bits the reader assumes
  for (const HexSegment& segment : segments) {
    size_t at = 0;
    while (at < segment.Bytes.size()) {
      const uint32_t address = segment.Address + static_cast<uint32_t>(at);
      if (address >> 16 != upper) {
        upper = address >> 16;
        const uint8_t base[] = {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)};
        AppendRecord(out, 0, kExtendedLinearAddress, base, line_end);
      }
      const size_t to_boundary = 0x10000 - (address & 0xFFFF);
      const size_t n = std::min({kRecordBytes, segment.Bytes.size() - at, to_boundary});
      AppendRecord(out, static_cast<uint16_t>(address), kData, segment.Bytes.subspan(at, n), line_end);
      at += n;
    }
  }
  AppendRecord(out, 0, kEnd, {}, line_end);
  return out;
}
