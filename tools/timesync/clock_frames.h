#pragma once
// What TIMESYNC shows and sends: the clock texts of its window, the probe, and
// the five frames that write the logic's clock registers 0x9FF1..0x9FF7
// between two writes of the clock adjust mask at 0x9FF0. Every value is one
// plain binary byte (45 s is 0x2D, not BCD); addresses go low byte first.
#include <array>
#include <string>

#include "platform/local_clock.h"

struct ClockReading {
  int Seconds = 0;  // 0..59
  int Minutes = 0;  // 0..59
  int Hours = 0;    // 0..23
  int Weekday = 1;  // 1 = Sunday .. 7 = Saturday
  int Day = 1;      // 1..31
  int Month = 1;    // 1..12
  int Year = 0;     // 0..99, the last two digits
};

ClockReading TakeClockReading(const LocalTime& time);

// "31/12/2025  Wednesday" and "09:05:07".
std::string DateText(const LocalTime& time);
std::string TimeText(const LocalTime& time);

// The probe C8 F0 9F, which the logic must answer.
extern const std::string kClockProbe;

constexpr int kClockFrameCount = 5;
// DD 01 F0 9F; D4 F1 9F ss mm hh wd; D3 F5 9F dd MM; D2 F7 9F yy; DC 01 F0 9F.
std::array<std::string, kClockFrameCount> ClockFrames(const ClockReading& reading);
