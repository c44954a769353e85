#include "tools/timesync/clock_frames.h"

#include <cstdio>

namespace {

const char* const kWeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

// Clock register addresses, low byte first on the wire.
constexpr char kAdjustLo = '\xF0', kSecondsLo = '\xF1', kDayLo = '\xF5', kYearLo = '\xF7';
constexpr char kClockHi = '\x9F';
constexpr char kAdjustMask = 0x01;

char Byte(int value) { return static_cast<char>(value & 0xFF); }

}  // namespace

const std::string kClockProbe = {'\xC8', kAdjustLo, kClockHi};

ClockReading TakeClockReading(const LocalTime& time) {
  ClockReading reading;
  reading.Seconds = time.Second;
  reading.Minutes = time.Minute;
  reading.Hours = time.Hour;
  reading.Weekday = time.Weekday + 1;
  reading.Day = time.Day;
  reading.Month = time.Month;
  reading.Year = time.Year % 100;
  return reading;
}

std::string DateText(const LocalTime& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", time.Day % 100, time.Month % 100, time.Year % 10000);
  const char* weekday = time.Weekday >= 0 && time.Weekday < 7 ? kWeekdayNames[time.Weekday] : "";
  return std::string(text) + "  " + weekday;
}

std::string TimeText(const LocalTime& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.Hour % 100, time.Minute % 100, time.Second % 100);
  return text;
}

std::array<std::string, kClockFrameCount> ClockFrames(const ClockReading& r) {
  return {
      std::string{'\xDD', kAdjustMask, kAdjustLo, kClockHi},
      std::string{'\xD4', kSecondsLo, kClockHi, Byte(r.Seconds), Byte(r.Minutes), Byte(r.Hours),
                  Byte(r.Weekday)},
      std::string{'\xD3', kDayLo, kClockHi, Byte(r.Day), Byte(r.Month)},
      std::string{'\xD2', kYearLo, kClockHi, Byte(r.Year)},
      std::string{'\xDC', kAdjustMask, kAdjustLo, kClockHi},
  };
}
