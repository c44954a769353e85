#include "tools/stopping/stopping_tool.h"

#include <gtest/gtest.h>

#include "tools/serial/fake_services.h"

namespace {

// Confirms on the given pump.
class ScriptedStopWindow : public StopWindow {
 public:
  explicit ScriptedStopWindow(int confirm_on_pump) : confirm_on_pump_(confirm_on_pump) {}
  void Pump() override { ++pumps_; }
  bool StopConfirmed() const override { return pumps_ >= confirm_on_pump_; }

 private:
  int confirm_on_pump_;
  int pumps_ = 0;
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
  EXPECT_EQ(system.opened_baud, 38400);
  ASSERT_EQ(system.sent.size(), 5u);
  for (size_t i = 0; i < system.sent.size(); ++i) {
    EXPECT_EQ(Hex(system.sent[i].bytes), "01");
    if (i > 0) {
      EXPECT_EQ(system.sent[i].at_ms - system.sent[i - 1].at_ms, 100u);
    }
  }
  EXPECT_TRUE(system.closed);
}

TEST(StoppingToolTest, NoWindowWithoutAPort) {
  FakeSystem system;
  system.failing_opens = -1;
  bool shown = false;
  EXPECT_EQ(StoppingTool("", system.Services(), [&] {
              shown = true;
              return std::make_unique<ScriptedStopWindow>(1);
            }),
            1);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(system.sent.empty());
}

TEST(StoppingToolTest, UsageBoxHasTheStopBanner) {
  FakeSystem system;
  EXPECT_EQ(StoppingTool("/P1 /FILE", system.Services(), [] { return std::make_unique<ScriptedStopWindow>(1); }), 1);
  ASSERT_EQ(system.messages.size(), 1u);
  EXPECT_EQ(system.messages[0].first, "TAVROW32 - Stop");
  EXPECT_TRUE(system.open_attempts_at.empty());
}

TEST(StoppingToolTest, FailedWritesKeepTheLoopAndEndWithOneOnlyWhenNoneWentOut) {
  struct Case {
    std::vector<PortResult> writes;
    int64_t interrupt_at;
    int code;
    size_t writes_made;
  };
  const PortResult kFailed = PortResult::kFailed;
  const Case cases[] = {
      {{kFailed, kFailed, kFailed, kFailed, kFailed}, -1, 1, 5},
      {{kFailed, kFailed, kFailed, kFailed}, -1, 0, 5},  // the last one went out
      {{kFailed, kFailed, kFailed, kFailed, kFailed}, 250, 0, 5},  // Ctrl-C confirmed
      {{PortResult::kDone, PortResult::kInterrupted}, 150, 0, 2},  // Ctrl-C broke a write
  };
  for (const Case& c : cases) {
    FakeSystem system;
    system.write_results = c.writes;
    system.interrupt_at = c.interrupt_at;
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(StoppingTool("", system.Services(), [] { return std::make_unique<ScriptedStopWindow>(5); }),
              c.code);
    EXPECT_EQ(static_cast<size_t>(system.writes), c.writes_made);
    EXPECT_TRUE(system.closed);
    EXPECT_TRUE(system.messages.empty());
  }
}

}  // namespace
