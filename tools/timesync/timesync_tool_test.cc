#include "tools/timesync/timesync_tool.h"

#include <gtest/gtest.h>

#include "tools/serial/fake_services.h"

namespace {

// What the user does in the window and what the window showed; it outlives
// the window, which the tool destroys as it ends.
struct Script {
  Script(int ok, int close = -1) : OkOnPump(ok), CloseOnPump(close) {}
  int OkOnPump;
  int CloseOnPump;
  int Pumps = 0;
  std::string Shown;
};

class ScriptedClockWindow : public ClockWindow {
 public:
  explicit ScriptedClockWindow(Script& script) : Script_(script) {}
  void ShowClock(const std::string& date, const std::string& time) override {
    Script_.Shown = date + " | " + time;
  }
  void Pump() override {
    ++Script_.Pumps;
    if (Script_.Pumps == Script_.OkOnPump) LastCommand_ = kOkCommand;
    if (Script_.Pumps == Script_.CloseOnPump) Closed = true;
  }
  int LastCommand() const override { return LastCommand_; }
  bool StopConfirmed() const override { return Closed; }

 private:
  Script& Script_;
  int LastCommand_ = kNoCommand;
  bool Closed = false;
};

int RunTimesync(const char* tail, const ToolServices& services, Script& script) {
  return TimesyncTool(tail, services, [&] { return std::make_unique<ScriptedClockWindow>(script); });
}

int RunTimesync(const char* tail, FakeSystem& system, Script script) {
  return RunTimesync(tail, system.Services(), script);
}

TEST(TimesyncToolTest, ProbeAnswerThenFiveFramesAHundredMsApart) {
  FakeSystem system;
  system.AnswerAt = 0;  // answered as soon as probed, with several bytes
  system.AnswerBytes = 3;
  EXPECT_EQ(RunTimesync("/P2 /B38400", system, Script(3)), 0);
  EXPECT_EQ(system.OpenedPort, 2);
  EXPECT_EQ(system.OpenedBaud, 38400);
  ASSERT_EQ(system.Sent.size(), 6u);
  const char* expected[6] = {"C8 F0 9F",       "DD 01 F0 9F", "D4 F1 9F 07 05 09 04",
                             "D3 F5 9F 1F 0C", "D2 F7 9F 19", "DC 01 F0 9F"};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(Hex(system.Sent[i].Bytes), expected[i]) << "frame " << i;
    if (i >= 2) {
      EXPECT_EQ(system.Sent[i].AtMs - system.Sent[i - 1].AtMs, 100u) << "frame " << i;
    }
  }
  EXPECT_TRUE(system.Closed);
  EXPECT_EQ(system.ClosedAt, system.Sent[5].AtMs);  // closed at once after the last frame
  EXPECT_TRUE(system.Messages.empty());
}

TEST(TimesyncToolTest, CancelShowsTheClockAndOpensNoPort) {
  FakeSystem system;
  Script script(-1, 4);
  EXPECT_EQ(RunTimesync("", system.Services(), script), 1);
  EXPECT_EQ(script.Shown, "31/12/2025  Wednesday | 09:05:07");
  EXPECT_TRUE(system.OpenAttemptsAt.empty());
  EXPECT_TRUE(system.Messages.empty());
}

TEST(TimesyncToolTest, ClockIsReadAfterTheAnswer) {
  FakeSystem system;
  system.AnswerAt = 500;
  // The clock moves to the next day while the logic thinks about its answer.
  ToolServices services = system.Services();
  services.ReadLocalTime = [&] {
    return system.Now < 500 ? LocalTime{2025, 12, 31, 3, 23, 59, 59} : LocalTime{2026, 1, 1, 4, 0, 0, 0};
  };
  Script script(1);
  int code = RunTimesync("", services, script);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(system.Sent.size(), 6u);
  EXPECT_EQ(Hex(system.Sent[2].Bytes), "D4 F1 9F 00 00 00 05");
  EXPECT_EQ(Hex(system.Sent[3].Bytes), "D3 F5 9F 01 01");
  EXPECT_EQ(Hex(system.Sent[4].Bytes), "D2 F7 9F 1A");
}

TEST(TimesyncToolTest, SilentLogicTimesOutAfterThreeSecondsWithOnlyTheProbeSent) {
  FakeSystem system;
  system.AnswerAt = -1;
  int code = RunTimesync("", system, Script(1));
  EXPECT_EQ(code, 1);
  ASSERT_EQ(system.Sent.size(), 1u);
  EXPECT_EQ(Hex(system.Sent[0].Bytes), "C8 F0 9F");
  EXPECT_GT(system.Now - system.Sent[0].AtMs, 3000u);
  EXPECT_LT(system.Now - system.Sent[0].AtMs, 3010u);
  ASSERT_EQ(system.Messages.size(), 1u);
  EXPECT_EQ(system.Messages[0].first, "Error");
  EXPECT_EQ(system.Messages[0].second, "Timeout: Logic not responding");
}

TEST(TimesyncToolTest, ClosingDuringTheWaitEndsWithoutMessage) {
  FakeSystem system;
  system.AnswerAt = -1;
  int code = RunTimesync("", system, Script(1, 50));
  EXPECT_EQ(code, 1);
  EXPECT_EQ(system.Sent.size(), 1u);
  EXPECT_TRUE(system.Messages.empty());
}

TEST(TimesyncToolTest, UsageAndMissingPort) {
  FakeSystem system;
  EXPECT_EQ(RunTimesync("/P1 TEST", system, Script(1)), 1);
  ASSERT_EQ(system.Messages.size(), 1u);
  EXPECT_EQ(system.Messages[0].first, "TAVROW32 - Timesync");

  FakeSystem missing;
  missing.FailingOpens = -1;
  EXPECT_EQ(RunTimesync("", missing, Script(1)), 1);
  EXPECT_TRUE(missing.Sent.empty());
  ASSERT_EQ(missing.Messages.size(), 1u);
  EXPECT_EQ(missing.Messages[0].second, "COM port not available");
}

TEST(TimesyncToolTest, BytesWaitingBeforeTheProbeAreNoAnswer) {
  FakeSystem system;
  system.StaleBytes = 2;
  system.AnswerAt = -1;
  EXPECT_EQ(RunTimesync("", system, Script(1)), 1);
  ASSERT_EQ(system.DiscardedAt.size(), 1u);
  ASSERT_EQ(system.Sent.size(), 1u);
  EXPECT_LE(system.DiscardedAt[0], system.Sent[0].AtMs);
  ASSERT_EQ(system.Messages.size(), 1u);
  EXPECT_EQ(system.Messages[0].second, "Timeout: Logic not responding");
}

TEST(TimesyncToolTest, AFailedWriteEndsTheTransferWithTheFailureBox) {
  struct Case {
    std::vector<PortResult> Writes;
    PortResult Close;
    size_t WentOut;  // the probe counts
    bool FailureBox;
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
    system.AnswerAt = 0;
    system.WriteResults = c.Writes;
    system.CloseResult = c.Close;
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(RunTimesync("", system, Script(1)), 1);
    EXPECT_EQ(system.Sent.size(), c.WentOut);
    EXPECT_EQ(static_cast<size_t>(system.Writes), std::min<size_t>(c.WentOut + 1, 6));
    EXPECT_TRUE(system.Closed);
    EXPECT_EQ(Messages(system), c.FailureBox ? "Error: Transfer to logic failed" : "");
  }
}

TEST(TimesyncToolTest, InterruptDuringTheConnectionAttemptsEndsThemAtOnce) {
  FakeSystem system;
  system.FailingOpens = -1;
  system.InterruptAt = 1000;
  EXPECT_EQ(RunTimesync("", system, Script(1)), 1);
  EXPECT_EQ(system.OpenAttemptsAt.size(), 4u);  // at 0, 300, 600 and 900 ms
  EXPECT_EQ(system.Now, 1001u);
  EXPECT_TRUE(system.Messages.empty());
}

}  // namespace
