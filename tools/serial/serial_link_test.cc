#include "tools/serial/serial_link.h"

#include <gtest/gtest.h>

#include "tools/serial/fake_services.h"

namespace {

TEST(SerialLinkTest, MissingPortGivesUpAfterTenAttemptsAndNinePauses) {
  FakeSystem system;
  system.FailingOpens = -1;
  ToolServices services = system.Services();
  LogicLink link(services);
  EXPECT_FALSE(link.ConnectWithRetry(LinkSettings{}));
  ASSERT_EQ(system.OpenAttemptsAt.size(), 10u);
  for (size_t i = 1; i < 10; ++i) EXPECT_EQ(system.OpenAttemptsAt[i] - system.OpenAttemptsAt[i - 1], 300u);
  EXPECT_EQ(system.Now, 2700u);
  ASSERT_EQ(system.Messages.size(), 1u);
  EXPECT_EQ(system.Messages[0].first, "Error");
  EXPECT_EQ(system.Messages[0].second, "COM port not available");
}

TEST(SerialLinkTest, LateOpenSucceedsSilentlyWithTheSettings) {
  FakeSystem system;
  system.FailingOpens = 9;
  ToolServices services = system.Services();
  LogicLink link(services);
  EXPECT_TRUE(link.ConnectWithRetry(LinkSettings{3, 38400}));
  EXPECT_EQ(system.OpenAttemptsAt.size(), 10u);
  EXPECT_TRUE(system.Messages.empty());
  EXPECT_EQ(system.OpenedPort, 3);
  EXPECT_EQ(system.OpenedBaud, 38400);
  link.SendToLogic("\x0A");
  link.CloseLogicPort();
  EXPECT_TRUE(system.Closed);
  EXPECT_FALSE(link.IsOpen());
  link.SendToLogic("\x0A");  // a closed link sends nothing
  EXPECT_EQ(Hex(system.AllSent()), "0A");
}

}  // namespace
