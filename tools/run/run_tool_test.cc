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

}  // namespace
