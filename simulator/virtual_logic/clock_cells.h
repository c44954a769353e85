#pragma once
// The logic's clock as the program sees it: eight bytes of external RAM,
// the adjust byte and seconds ... year, each value a plain binary number.
#include <array>
#include <cstdint>
#include <ctime>
#include <string>

namespace vlogic {

inline constexpr uint16_t kClockFirst = 0x9FF0;  // the adjust byte, bit 0 W.CB.ADJ
inline constexpr uint16_t kClockLast = 0x9FF7;   // the year
inline constexpr int kClockCells = kClockLast - kClockFirst + 1;

enum ClockCell { kAdjust, kSeconds, kMinutes, kHours, kWeekday, kDay, kMonth, kYear };

// Invariant: a value a frame wrote out of range (minute 75) is kept as
// written; the next tick past its field's limit wraps it to the start.
struct ClockCells {
  std::array<uint8_t, kClockCells> Cells{};
  uint8_t& operator[](ClockCell c) { return Cells[c]; }
  uint8_t operator[](ClockCell c) const { return Cells[c]; }
};

// The cells for a broken-down local time (weekday 1 = Sunday).
ClockCells CellsOf(const std::tm& local);
// One second on, with the carries into minutes ... year (years 2000-2099).
void Tick(ClockCells& clock);
// "2026-12-31 23:59:58 (weekday 5)".
std::string ClockText(const ClockCells& clock);

}  // namespace vlogic
