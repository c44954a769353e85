// TIM and CNT.
#include <gtest/gtest.h>

#include "compiler/testing/statement_testing.h"

namespace {

using statement_testing::DataCase;
using statement_testing::TestCompile;

const char kTimUsage[] = "Use syntax:   TIM  C.*.IN  byte(x100ms)   'comment";
const char kCntUsage[] = "Use syntax:   CNT  C.*.IN  bit  byte   'comment";

const DataCase kCases[] = {
    // IN on every pass; behind the JNC, CKUP from T.100 and the preset.
    {"TIM C.2.IN K.50", "",
     "90 98 0A E0 92 E0 F0 50 24 92 70 90 9F 00 E0 A2 E1 90 98 0A E0 92 E2 F0 A2 70 75 1C 32 75 1D 00 90 98 "
     "0A A3 A3 A3 E5 1C F0 A3 E5 1D F0"},
    {"TIM C.0.IN M.4", "/E",
     "90 98 00 E0 92 E0 F0 50 28 92 70 90 9F 00 E0 A2 E1 90 98 00 E0 92 E2 F0 A2 70 90 90 04 E0 F5 1C A3 E0 "
     "F5 1D 90 98 00 A3 A3 A3 E5 1C F0 A3 E5 1D F0"},
    {"TMR1 = C.5.IN\nTIM TMR1 K.65535", "",
     "90 98 19 E0 92 E0 F0 50 24 92 70 90 9F 00 E0 A2 E1 90 98 19 E0 92 E2 F0 A2 70 75 1C FF 75 1D FF 90 98 "
     "19 A3 A3 A3 E5 1C F0 A3 E5 1D F0"},
    {"TMR1 = C.5.IN\nTIM TMR1 M.0", "",
     "90 98 19 E0 92 E0 F0 50 28 92 70 90 9F 00 E0 A2 E1 90 98 19 E0 92 E2 F0 A2 70 90 90 00 E0 F5 1C A3 E0 "
     "F5 1D 90 98 19 A3 A3 A3 E5 1C F0 A3 E5 1D F0"},
    {"TIM P.3.IN K.10", "", kTimUsage},
    {"TIM C.0.OUT K.10", "", kTimUsage},
    {"TIM M.0.0 K.10", "", kTimUsage},
    {"TIM C.0.CB K.10", "", kTimUsage},
    {"TIM C.1.IN K.5 M.1", "", kTimUsage},
    {"TIM C.0.OUT K.10", "", kTimUsage, 0},
    {"TIM C.0.IN K.10", "", "TIM requires at least one previous LD(NOT)", 0},
    {"TIM C.0.IN K.70000", "", "TIM requires at least one previous LD(NOT)", 0},
    // The preset message names the counter, through its label if need be.
    {"TIM C.0.IN", "", "Use syntax:   TIM  C.0.IN  byte(x 0.1 second)   'comment"},
    {"TIM C.1.IN K.70000", "", "Use syntax:   TIM  C.1.IN  byte(x 0.1 second)   'comment"},
    {"TIM C.1.IN C.1.FH", "", "Use syntax:   TIM  C.1.IN  byte(x 0.1 second)   'comment"},
    {"TMR1 = C.5.IN\nTIM TMR1 K.70000", "", "Use syntax:   TIM  C.5.IN  byte(x 0.1 second)   'comment"},
    // CNT counts a named bit and takes its preset through WORK2.
    {"CNT C.1.IN M.0.3 K.100", "",
     "90 98 05 E0 92 E0 F0 50 24 92 70 90 90 00 E0 A2 E3 90 98 05 E0 92 E2 F0 A2 70 75 18 64 75 19 00 90 98 "
     "05 A3 A3 A3 E5 18 F0 A3 E5 19 F0"},
    {"KEY = H.3.7\nCNT C.127.IN KEY C.4.FL", "",
     "90 9A 7B E0 92 E0 F0 50 28 92 70 90 94 03 E0 A2 E7 90 9A 7B E0 92 E2 F0 A2 70 90 98 17 E0 F5 18 A3 E0 "
     "F5 19 90 9A 7B A3 A3 A3 E5 18 F0 A3 E5 19 F0"},
    {"CNT C.1.IN M.0 K.100", "", kCntUsage},
    {"CNT C.1.OUT M.0.1 K.100", "", kCntUsage},
    {"IMP = P.3.IN\nCNT IMP M.0.1 K.100", "", kCntUsage},  // an impulse counter's IN, by label
    {"CNT C.1.IN M.0.1 K.100 M.2", "", kCntUsage},
    {"CNT C.1.IN M.0 K.100", "", kCntUsage, 0},
    {"CNT C.1.IN M.0.1 K.100", "", "CNT requires at least one previous LD(NOT)", 0},
    {"CNT C.1.IN M.0.3", "", "Use syntax:   CNT  C.1.IN  bit  byte   'comment"},
    {"CNT C.1.IN M.0.3 K.65536", "", "Use syntax:   CNT  C.1.IN  bit  byte   'comment"},
};

TEST(TimersCounters, CompilesEachCase) {
  for (const DataCase& t : kCases) EXPECT_EQ(TestCompile(t.Flags).Source(t.Source, t.Depth), t.Expected) << t;
}

TEST(TimersCounters, EmptyTheCacheAndCloseTheRung) {
  TestCompile d("");
  d.C.State.CachedAddress = 0x980A;
  ASSERT_NE(d.Line("TIM C.2.IN K.50", 2).find("50 24"), std::string::npos);
  EXPECT_EQ(d.C.State.CachedAddress, 0u);
  EXPECT_TRUE(d.C.State.RungClosed);
  EXPECT_EQ(d.C.State.BitDepth, 2);
}

}  // namespace
