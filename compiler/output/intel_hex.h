#pragma once
// Intel HEX text of a memory image: 16-byte data records (type 00), an
// extended linear address record (type 04) before the first record whose
// upper 16 address bits differ from the previous record's (they start at
// 0), and the end record (type 01). A record never crosses a 64-KB
// boundary, so images above 64 KB (the 256-KB model) read back at their
// linear addresses.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct HexSegment {
  uint32_t Address;                // linear address of bytes[0]
  std::span<const uint8_t> Bytes;  // address + size must stay within 4 GB
};

// The records of `segments` in their order (empty segments write nothing),
// each line ended by `line_end`.
std::string IntelHex(std::span<const HexSegment> segments, std::string_view line_end = "\r\n");
