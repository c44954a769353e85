// The clock's second by second carries.
#include "simulator/virtual_logic/clock_cells.h"

#include <gtest/gtest.h>

namespace vlogic {
namespace {

ClockCells At(int year, int month, int day, int weekday, int hours, int minutes, int seconds) {
  ClockCells c;
  c.Cells = {0,
             static_cast<uint8_t>(seconds),
             static_cast<uint8_t>(minutes),
             static_cast<uint8_t>(hours),
             static_cast<uint8_t>(weekday),
             static_cast<uint8_t>(day),
             static_cast<uint8_t>(month),
             static_cast<uint8_t>(year)};
  return c;
}

TEST(ClockCells, TicksWithCarries) {
  const struct {
    ClockCells Before, After;
  } cases[] = {
      {At(25, 12, 31, 4, 9, 5, 7), At(25, 12, 31, 4, 9, 5, 8)},
      {At(25, 12, 31, 4, 9, 59, 59), At(25, 12, 31, 4, 10, 0, 0)},
      {At(26, 12, 31, 5, 23, 59, 59), At(27, 1, 1, 6, 0, 0, 0)},  // new year, Thursday to Friday
      {At(28, 2, 28, 2, 23, 59, 59), At(28, 2, 29, 3, 0, 0, 0)},  // leap year
      {At(27, 2, 28, 1, 23, 59, 59), At(27, 3, 1, 2, 0, 0, 0)},
      {At(99, 12, 31, 7, 23, 59, 59), At(0, 1, 1, 1, 0, 0, 0)},  // Saturday to Sunday, century
      {At(25, 4, 30, 4, 23, 59, 59), At(25, 5, 1, 5, 0, 0, 0)},
      {At(25, 1, 1, 1, 0, 0, 75), At(25, 1, 1, 1, 0, 1, 0)},  // a value out of range wraps
  };
  for (const auto& c : cases) {
    ClockCells clock = c.Before;
    Tick(clock);
    EXPECT_EQ(ClockText(clock), ClockText(c.After)) << ClockText(c.Before);
  }
}

TEST(ClockCells, FromLocalTime) {
  std::tm t{};
  t.tm_year = 125, t.tm_mon = 11, t.tm_mday = 31, t.tm_wday = 3, t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 7;
  EXPECT_EQ(CellsOf(t).Cells, At(25, 12, 31, 4, 9, 5, 7).Cells);
}

}  // namespace
}  // namespace vlogic
