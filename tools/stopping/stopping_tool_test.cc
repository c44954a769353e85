#include "tools/stopping/stopping_tool.h"

#include <gtest/gtest.h>

#include "tools/serial/fake_services.h"

namespace {

// Confirms on the given pump.
class ScriptedStopWindow : public StopWindow {
 public:
  explicit ScriptedStopWindow(int confirm_on_pump) : ConfirmOnPump(confirm_on_pump) {}
  void Pump() override { ++Pumps; }
  bool StopConfirmed() const override { return Pumps >= ConfirmOnPump; }

 private:
  int ConfirmOnPump;
  int Pumps = 0;
};

TEST(StoppingToolTest, RepeatsTheStopByteEvery100MsUntilConfirmed) {
  FakeSystem system;
  int windows = 0;
  int code = StoppingTool("/B38400 /B9600", system.Services(), [&] {
    ++windows;
    return std::make_unique<ScriptedStopWindow>(5);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(system.OpenedBaud, 38400);
  ASSERT_EQ(system.Sent.size(), 5u);
  for (size_t i = 0; i < system.Sent.size(); ++i) {
    EXPECT_EQ(Hex(system.Sent[i].Bytes), "01");
    if (i > 0) {
      EXPECT_EQ(system.Sent[i].AtMs - system.Sent[i - 1].AtMs, 100u);
    }
  }
  EXPECT_TRUE(system.Closed);
}

TEST(StoppingToolTest, NoWindowWithoutAPort) {
  FakeSystem system;
  system.FailingOpens = -1;
  bool shown = false;
  EXPECT_EQ(StoppingTool("", system.Services(),
                         [&] {
                           shown = true;
                           return std::make_unique<ScriptedStopWindow>(1);
                         }),
            1);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(system.Sent.empty());
}

TEST(StoppingToolTest, UsageBoxHasTheStopBanner) {
  FakeSystem system;
  EXPECT_EQ(
      StoppingTool("/P1 /FILE", system.Services(), [] { return std::make_unique<ScriptedStopWindow>(1); }),
      1);
  ASSERT_EQ(system.Messages.size(), 1u);
  EXPECT_EQ(system.Messages[0].first, "TAVROW32 - Stop");
  EXPECT_TRUE(system.OpenAttemptsAt.empty());
}

TEST(StoppingToolTest, FailedWritesKeepTheLoopAndEndWithOneOnlyWhenNoneWentOut) {
  struct Case {
    std::vector<PortResult> Writes;
    int64_t InterruptAt;
    int Code;
    size_t WritesMade;
  };
  const PortResult kFailed = PortResult::kFailed;
  const Case cases[] = {
      {{kFailed, kFailed, kFailed, kFailed, kFailed}, -1, 1, 5},
      {{kFailed, kFailed, kFailed, kFailed}, -1, 0, 5},            // the last one went out
      {{kFailed, kFailed, kFailed, kFailed, kFailed}, 250, 0, 5},  // Ctrl-C confirmed
      {{PortResult::kDone, PortResult::kInterrupted}, 150, 0, 2},  // Ctrl-C broke a write
  };
  for (const Case& c : cases) {
    FakeSystem system;
    system.WriteResults = c.Writes;
    system.InterruptAt = c.InterruptAt;
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(StoppingTool("", system.Services(), [] { return std::make_unique<ScriptedStopWindow>(5); }),
              c.Code);
    EXPECT_EQ(static_cast<size_t>(system.Writes), c.WritesMade);
    EXPECT_TRUE(system.Closed);
    EXPECT_TRUE(system.Messages.empty());
  }
}

}  // namespace
