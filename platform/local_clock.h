#pragma once
// The local wall clock, a monotonic millisecond counter and sleeping.
#include <cstdint>

struct LocalTime {
  int year = 0;     // four digits
  int month = 0;    // 1..12
  int day = 0;      // 1..31
  int weekday = 0;  // 0 = Sunday .. 6 = Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
};

LocalTime ReadLocalTime();
uint64_t MonotonicMilliseconds();
void SleepMilliseconds(int ms);
