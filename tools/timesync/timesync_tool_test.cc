#include "tools/timesync/timesync_tool.h"

#include <gtest/gtest.h>

#include "tools/serial/fake_services.h"

namespace {

// What the user does in the window and what the window showed; it outlives
// the window, which the tool destroys as it ends.
struct Script {
  Script(int ok, int close = -1) : ok_on_pump(ok), close_on_pump(close) {}
  int ok_on_pump;
  int close_on_pump;
  int pumps = 0;
  std::string shown;
};

class ScriptedClockWindow : public ClockWindow {
 public:
  explicit ScriptedClockWindow(Script& script) : script_(script) {}
  void ShowClock(const std::string& date, const std::string& time) override {
    script_.shown = date + " | " + time;
  }
  void Pump() override {
    ++script_.pumps;
    if (script_.pumps == script_.ok_on_pump) last_command_ = kOkCommand;
    if (script_.pumps == script_.close_on_pump) closed_ = true;
  }
  int LastCommand() const override { return last_command_; }
  bool StopConfirmed() const override { return closed_; }

 private:
  Script& script_;
  int last_command_ = kNoCommand;
  bool closed_ = false;
};

int RunTimesync(const char* tail, const ToolServices& services, Script& script) {
  return TimesyncTool(tail, services, [&] { return std::make_unique<ScriptedClockWindow>(script); });
}

int RunTimesync(const char* tail, FakeSystem& system, Script script) {
  return RunTimesync(tail, system.Services(), script);
}

TEST(TimesyncToolTest, ProbeAnswerThenFiveFramesAHundredMsApart) {
  FakeSystem system;
  system.answer_at = 0;  // answered as soon as probed, with several bytes
  system.answer_bytes = 3;
  EXPECT_EQ(RunTimesync("/P2 /B38400", system, Script(3)), 0);
  EXPECT_EQ(system.opened_port, 2);
  EXPECT_EQ(system.opened_baud, 38400);
  ASSERT_EQ(system.sent.size(), 6u);
  const char* expected[6] = {"C8 F0 9F",       "DD 01 F0 9F", "D4 F1 9F 07 05 09 04",
                             "D3 F5 9F 1F 0C", "D2 F7 9F 19", "DC 01 F0 9F"};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(Hex(system.sent[i].bytes), expected[i]) << "frame " << i;
    if (i >= 2) {
      EXPECT_EQ(system.sent[i].at_ms - system.sent[i - 1].at_ms, 100u) << "frame " << i;
    }
  }
  EXPECT_TRUE(system.closed);
  EXPECT_EQ(system.closed_at, system.sent[5].at_ms);  // closed at once after the last frame
  EXPECT_TRUE(system.messages.empty());
}

TEST(TimesyncToolTest, CancelShowsTheClockAndOpensNoPort) {
  FakeSystem system;
  Script script(-1, 4);
  EXPECT_EQ(RunTimesync("", system.Services(), script), 1);
  EXPECT_EQ(script.shown, "31/12/2025  Wednesday | 09:05:07");
  EXPECT_TRUE(system.open_attempts_at.empty());
  EXPECT_TRUE(system.messages.empty());
}

TEST(TimesyncToolTest, ClockIsReadAfterTheAnswer) {
  FakeSystem system;
  system.answer_at = 500;
  // The clock moves to the next day while the logic thinks about its answer.
  ToolServices services = system.Services();
  services.read_local_time = [&] {
    return system.now < 500 ? LocalTime{2025, 12, 31, 3, 23, 59, 59} : LocalTime{2026, 1, 1, 4, 0, 0, 0};
  };
  Script script(1);
  int code = RunTimesync("", services, script);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(system.sent.size(), 6u);
  EXPECT_EQ(Hex(system.sent[2].bytes), "D4 F1 9F 00 00 00 05");
  EXPECT_EQ(Hex(system.sent[3].bytes), "D3 F5 9F 01 01");
  EXPECT_EQ(Hex(system.sent[4].bytes), "D2 F7 9F 1A");
}

TEST(TimesyncToolTest, SilentLogicTimesOutAfterThreeSecondsWithOnlyTheProbeSent) {
  FakeSystem system;
  system.answer_at = -1;
  int code = RunTimesync("", system, Script(1));
  EXPECT_EQ(code, 1);
  ASSERT_EQ(system.sent.size(), 1u);
  EXPECT_EQ(Hex(system.sent[0].bytes), "C8 F0 9F");
  EXPECT_GT(system.now - system.sent[0].at_ms, 3000u);
  EXPECT_LT(system.now - system.sent[0].at_ms, 3010u);
  ASSERT_EQ(system.messages.size(), 1u);
  EXPECT_EQ(system.messages[0].first, "Error");
  EXPECT_EQ(system.messages[0].second, "Timeout: Logic not responding");
}

TEST(TimesyncToolTest, ClosingDuringTheWaitEndsWithoutMessage) {
  FakeSystem system;
  system.answer_at = -1;
  int code = RunTimesync("", system, Script(1, 50));
  EXPECT_EQ(code, 1);
  EXPECT_EQ(system.sent.size(), 1u);
  EXPECT_TRUE(system.messages.empty());
}

TEST(TimesyncToolTest, UsageAndMissingPort) {
  FakeSystem system;
  EXPECT_EQ(RunTimesync("/P1 TEST", system, Script(1)), 1);
  ASSERT_EQ(system.messages.size(), 1u);
  EXPECT_EQ(system.messages[0].first, "TAVROW32 - Timesync");

  FakeSystem missing;
  missing.failing_opens = -1;
  EXPECT_EQ(RunTimesync("", missing, Script(1)), 1);
  EXPECT_TRUE(missing.sent.empty());
  ASSERT_EQ(missing.messages.size(), 1u);
  EXPECT_EQ(missing.messages[0].second, "COM port not available");
}

TEST(TimesyncToolTest, BytesWaitingBeforeTheProbeAreNoAnswer) {
  FakeSystem system;
  system.stale_bytes = 2;
  system.answer_at = -1;
  EXPECT_EQ(RunTimesync("", system, Script(1)), 1);
  ASSERT_EQ(system.discarded_at.size(), 1u);
  ASSERT_EQ(system.sent.size(), 1u);
  EXPECT_LE(system.discarded_at[0], system.sent[0].at_ms);
  ASSERT_EQ(system.messages.size(), 1u);
  EXPECT_EQ(system.messages[0].second, "Timeout: Logic not responding");
}

TEST(TimesyncToolTest, AFailedWriteEndsTheTransferWithTheFailureBox) {
  struct Case {
    std::vector<PortResult> writes;
    PortResult close;
    size_t went_out;  // the probe counts
    bool failure_box;
  };
  const PortResult kDone = PortResult::kDone;
  const Case cases[] = {
      {{PortResult::kFailed}, kDone, 0, true},  // the probe: no waiting for an answer
      {{kDone, kDone, kDone, PortResult::kFailed}, kDone, 3, true},
      {{}, PortResult::kFailed, 6, true},  // the last frame did not go out
      {{PortResult::kInterrupted}, kDone, 0, false},
      {{kDone, kDone, PortResult::kInterrupted}, kDone, 2, false},
  };
  for (const Case& c : cases) {
    FakeSystem system;
    system.answer_at = 0;
    system.write_results = c.writes;
    system.close_result = c.close;
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(RunTimesync("", system, Script(1)), 1);
    EXPECT_EQ(system.sent.size(), c.went_out);
    EXPECT_EQ(static_cast<size_t>(system.writes), std::min<size_t>(c.went_out + 1, 6));
    EXPECT_TRUE(system.closed);
    EXPECT_EQ(Messages(system), c.failure_box ? "Error: Transfer to logic failed" : "");
  }
}

TEST(TimesyncToolTest, InterruptDuringTheConnectionAttemptsEndsThemAtOnce) {
  FakeSystem system;
  system.failing_opens = -1;
  system.interrupt_at = 1000;
  EXPECT_EQ(RunTimesync("", system, Script(1)), 1);
  EXPECT_EQ(system.open_attempts_at.size(), 4u);  // at 0, 300, 600 and 900 ms
  EXPECT_EQ(system.now, 1001u);
  EXPECT_TRUE(system.messages.empty());
}

}  // namespace
