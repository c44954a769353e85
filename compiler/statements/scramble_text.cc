// The byte encoding of text lines and the password. The table is a set of
// ranges, each shifted by a constant; together they map 0..255 onto itself.
#include "compiler/statements/scramble_text.h"

#include <array>
#include <cstdint>

namespace {

struct ScrambleRange {
  int First, Last;  // inclusive input range
  int Shift;        // added to the input
};

constexpr ScrambleRange kRanges[] = {
    {0, 4, 251},    {5, 52, 142},    {53, 72, -53},  {73, 85, 165},    {86, 108, -19},
    {109, 125, 21}, {126, 139, -73}, {140, 182, 55}, {183, 215, -163}, {216, 255, -126},
};

constexpr std::array<uint8_t, 256> BuildTable() {
  std::array<uint8_t, 256> table{};
  for (const ScrambleRange& r : kRanges)
    for (int b = r.First; b <= r.Last; ++b) table[b] = static_cast<uint8_t>(b + r.Shift);
  return table;
}

constexpr std::array<uint8_t, 256> kTable = BuildTable();

}  // namespace

std::string ScrambleText(std::string_view bytes) {
  std::string out(bytes.rbegin(), bytes.rend());
  for (char& ch : out) ch = static_cast<char>(kTable[static_cast<uint8_t>(ch)]);
  return out;
}
