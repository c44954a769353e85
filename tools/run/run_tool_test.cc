#include "tools/run/run_tool.h"

#include <gtest/gtest.h>

#include "tools/serial/fake_services.h"

namespace {

TEST(RunToolTest, SendsTheRunByteAndCloses) {
  FakeSystem system;
  EXPECT_EQ(RunTool("/p2 /b38400 C:\\PRG\\TEST", system.Services()), 0);
  EXPECT_EQ(system.OpenedPort, 2);
  EXPECT_EQ(system.OpenedBaud, 38400);
  EXPECT_EQ(Hex(system.AllSent()), "0A");
  EXPECT_TRUE(system.Closed);
  EXPECT_TRUE(system.Messages.empty());
}

TEST(RunToolTest, UsageErrorOpensNothing) {
  FakeSystem system;
  EXPECT_EQ(RunTool("/P9", system.Services()), 1);
  EXPECT_TRUE(system.OpenAttemptsAt.empty());
  ASSERT_EQ(system.Messages.size(), 1u);
  EXPECT_EQ(system.Messages[0].first, "TAVROW32 - Run");
  EXPECT_EQ(system.Messages[0].second.substr(0, 26), "Command line:\rRUN /Pn /Br\r");
}

TEST(RunToolTest, MissingPortEndsWithOneAndSendsNothing) {
  FakeSystem system;
  system.FailingOpens = -1;
  EXPECT_EQ(RunTool("", system.Services()), 1);
  EXPECT_TRUE(system.Sent.empty());
  ASSERT_EQ(system.Messages.size(), 1u);
  EXPECT_EQ(system.Messages[0].second, "COM port not available");
}

TEST(RunToolTest, SignalDuringTheAttemptsEndsAsTheSignal) {
  FakeSystem system;
  system.FailingOpens = -1;
  system.InterruptAt = 500;
  EXPECT_EQ(RunTool("", system.Services()), 1);
  EXPECT_TRUE(system.EndedInterrupted);
  EXPECT_EQ(system.OpenAttemptsAt.size(), 2u);
  EXPECT_TRUE(system.Messages.empty());
}

TEST(RunToolTest, FailedOrInterruptedTransfer) {
  struct Case {
    std::vector<PortResult> Writes;
    PortResult Close;
    int Code;
    bool FailureBox;
    bool EndedInterrupted;
  };
  const Case cases[] = {
      {{PortResult::kFailed}, PortResult::kFailed, 1, true, false},
      {{}, PortResult::kFailed, 1, true, false},  // the byte never left the driver
      {{PortResult::kInterrupted}, PortResult::kDone, 1, false, true},
      {{}, PortResult::kInterrupted, 1, false, true},
  };
  for (const Case& c : cases) {
    FakeSystem system;
    system.WriteResults = c.Writes;
    system.CloseResult = c.Close;
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(RunTool("", system.Services()), c.Code);
    EXPECT_TRUE(system.Closed);
    EXPECT_EQ(system.EndedInterrupted, c.EndedInterrupted);
    EXPECT_EQ(Messages(system), c.FailureBox ? "Error: Transfer to logic failed" : "");
  }
}

}  // namespace
