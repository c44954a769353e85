#include "tools/serial/serial_link.h"

#include <gtest/gtest.h>

#include "tools/serial/fake_services.h"

namespace {

TEST(SerialLinkTest, MissingPortGivesUpAfterTenAttemptsAndNinePauses) {
  FakeSystem system;
  system.failing_opens = -1;
  ToolServices services = system.Services();
  LogicLink link(services);
  EXPECT_FALSE(link.ConnectWithRetry(LinkSettings{}));
  ASSERT_EQ(system.open_attempts_at.size(), 10u);
  for (size_t i = 1; i < 10; ++i)
    EXPECT_EQ(system.open_attempts_at[i] - system.open_attempts_at[i - 1], 300u);
  EXPECT_EQ(system.now, 2700u);
  ASSERT_EQ(system.messages.size(), 1u);
  EXPECT_EQ(system.messages[0].first, "Error");
  EXPECT_EQ(system.messages[0].second, "COM port not available");
}

TEST(SerialLinkTest, LateOpenSucceedsSilentlyWithTheSettings) {
  FakeSystem system;
  system.failing_opens = 9;
  ToolServices services = system.Services();
  LogicLink link(services);
  EXPECT_TRUE(link.ConnectWithRetry(LinkSettings{3, 38400}));
  EXPECT_EQ(system.open_attempts_at.size(), 10u);
  EXPECT_TRUE(system.messages.empty());
  EXPECT_EQ(system.opened_port, 3);
  EXPECT_EQ(system.opened_baud, 38400);
  link.SendToLogic("\x0A");
  link.CloseLogicPort();
  EXPECT_TRUE(system.closed);
  EXPECT_FALSE(link.IsOpen());
  link.SendToLogic("\x0A");  // a closed link sends nothing
  EXPECT_EQ(Hex(system.AllSent()), "0A");
}

}  // namespace
