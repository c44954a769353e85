#pragma once
// The local wall clock, a monotonic millisecond counter and sleeping.
#include <cstdint>

struct LocalTime {
  int Year = 0;     // four digits
  int Month = 0;    // 1..12
  int Day = 0;      // 1..31
  int Weekday = 0;  // 0 = Sunday .. 6 = Saturday
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
};

LocalTime ReadLocalTime();
uint64_t MonotonicMilliseconds();
void SleepMilliseconds(int ms);
