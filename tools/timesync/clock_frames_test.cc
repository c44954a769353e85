#include "tools/timesync/clock_frames.h"

#include <gtest/gtest.h>

#include "tools/serial/fake_services.h"

namespace {

std::string AllFrames(const LocalTime& t) {
  std::string all;
  for (const std::string& frame : ClockFrames(TakeClockReading(t))) all += Hex(frame) + "; ";
  return all;
}

TEST(ClockFramesTest, FramesCarryPlainBinaryValues) {
  // Wednesday 31 December 2025, 09:05:07.
  EXPECT_EQ(AllFrames({2025, 12, 31, 3, 9, 5, 7}),
            "DD 01 F0 9F; D4 F1 9F 07 05 09 04; D3 F5 9F 1F 0C; D2 F7 9F 19; DC 01 F0 9F; ");
  // Sunday 1 January 2034, 23:59:45: weekday 01, 45 s is 2D.
  EXPECT_EQ(AllFrames({2034, 1, 1, 0, 23, 59, 45}),
            "DD 01 F0 9F; D4 F1 9F 2D 3B 17 01; D3 F5 9F 01 01; D2 F7 9F 22; DC 01 F0 9F; ");
  // Saturday 1 January 2000, midnight: weekday 07, year 00.
  EXPECT_EQ(AllFrames({2000, 1, 1, 6, 0, 0, 0}),
            "DD 01 F0 9F; D4 F1 9F 00 00 00 07; D3 F5 9F 01 01; D2 F7 9F 00; DC 01 F0 9F; ");
  EXPECT_EQ(Hex(kClockProbe), "C8 F0 9F");
}

TEST(ClockFramesTest, ClockTexts) {
  LocalTime t{2025, 12, 31, 3, 9, 5, 7};
  EXPECT_EQ(DateText(t), "31/12/2025  Wednesday");
  EXPECT_EQ(TimeText(t), "09:05:07");
  const char* names[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (int wd = 0; wd < 7; ++wd)
    EXPECT_EQ(DateText({2026, 1, 4 + wd, wd, 0, 0, 0}),
              (wd < 6 ? "0" : "") + std::to_string(4 + wd) + "/01/2026  " + names[wd]);
}

}  // namespace
