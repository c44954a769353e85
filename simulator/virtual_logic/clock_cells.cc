#include "simulator/virtual_logic/clock_cells.h"

#include <cstdio>

namespace vlogic {

namespace {

int DaysIn(int month, int year) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  const bool leap = year % 4 == 0;  // 2000 is a leap year, and so is every fourth year to 2099
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Adds one to `cell`; past `last` it starts again at `first`. True on the carry.
bool Step(uint8_t& cell, int first, int last) {
  if (cell + 1 > last) {
    cell = static_cast<uint8_t>(first);
    return true;
  }
  ++cell;
  return false;
}

}  // namespace

ClockCells CellsOf(const std::tm& local) {
  ClockCells c;
  c[kSeconds] = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  c[kMinutes] = static_cast<uint8_t>(local.tm_min);
  c[kHours] = static_cast<uint8_t>(local.tm_hour);
  c[kWeekday] = static_cast<uint8_t>(local.tm_wday + 1);
  c[kDay] = static_cast<uint8_t>(local.tm_mday);
  c[kMonth] = static_cast<uint8_t>(local.tm_mon + 1);
  c[kYear] = static_cast<uint8_t>(local.tm_year % 100);
  return c;
}

void Tick(ClockCells& c) {
  if (!Step(c[kSeconds], 0, 59) || !Step(c[kMinutes], 0, 59) || !Step(c[kHours], 0, 23)) return;
  Step(c[kWeekday], 1, 7);
  if (!Step(c[kDay], 1, DaysIn(c[kMonth], c[kYear]))) return;
  if (!Step(c[kMonth], 1, 12)) return;
  Step(c[kYear], 0, 99);
}

std::string ClockText(const ClockCells& c) {
  char text[64];
  std::snprintf(text, sizeof text, "20%02u-%02u-%02u %02u:%02u:%02u (weekday %u)", c[kYear], c[kMonth],
                c[kDay], c[kHours], c[kMinutes], c[kSeconds], c[kWeekday]);
  return text;
}

}  // namespace vlogic
