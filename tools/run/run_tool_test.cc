#include "tools/run/run_tool.h"

#include <gtest/gtest.h>

#include "tools/serial/fake_services.h"

namespace {

TEST(RunToolTest, SendsTheRunByteAndCloses) {
  FakeSystem system;
  EXPECT_EQ(RunTool("/p2 /b38400 C:\\PRG\\TEST", system.Services()), 0);
  EXPECT_EQ(system.opened_port, 2);
  EXPECT_EQ(system.opened_baud, 38400);
  EXPECT_EQ(Hex(system.AllSent()), "0A");
  EXPECT_TRUE(system.closed);
  EXPECT_TRUE(system.messages.empty());
}

TEST(RunToolTest, UsageErrorOpensNothing) {
  FakeSystem system;
  EXPECT_EQ(RunTool("/P9", system.Services()), 1);
  EXPECT_TRUE(system.open_attempts_at.empty());
  ASSERT_EQ(system.messages.size(), 1u);
  EXPECT_EQ(system.messages[0].first, "TAVROW32 - Run");
  EXPECT_EQ(system.messages[0].second.substr(0, 26), "Command line:\rRUN /Pn /Br\r");
}

TEST(RunToolTest, MissingPortEndsWithOneAndSendsNothing) {
  FakeSystem system;
  system.failing_opens = -1;
  EXPECT_EQ(RunTool("", system.Services()), 1);
  EXPECT_TRUE(system.sent.empty());
  ASSERT_EQ(system.messages.size(), 1u);
  EXPECT_EQ(system.messages[0].second, "COM port not available");
}

TEST(RunToolTest, FailedOrInterruptedTransfer) {
  struct Case {
    std::vector<PortResult> writes;
    PortResult close;
    int code;
    bool failure_box;
    bool ended_interrupted;
  };
  const Case cases[] = {
      {{PortResult::kFailed}, PortResult::kFailed, 1, true, false},
      {{}, PortResult::kFailed, 1, true, false},  // the byte never left the driver
      {{PortResult::kInterrupted}, PortResult::kDone, 1, false, true},
      {{}, PortResult::kInterrupted, 1, false, true},
  };
  for (const Case& c : cases) {
    FakeSystem system;
    system.write_results = c.writes;
    system.close_result = c.close;
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(RunTool("", system.Services()), c.code);
    EXPECT_TRUE(system.closed);
    EXPECT_EQ(system.ended_interrupted, c.ended_interrupted);
    EXPECT_EQ(Messages(system), c.failure_box ? "Error: Transfer to logic failed" : "");
  }
}

}  // namespace
