#include "tools/serial/tool_command_line.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* Tail;
  const ToolDescription* Tool;
  bool UsageError;
  int Port;
  int Baud;
};

const Case kCases[] = {
    {"", &kRunTool, false, 1, 9600},
    {"/P2 /B38400", &kRunTool, false, 2, 38400},
    {"/b38400 /p2", &kRunTool, false, 2, 38400},
    {" \t/P3\t\t /B9600  ", &kRunTool, false, 3, 9600},
    {"/P8", &kRunTool, false, 8, 9600},
    {"/P9", &kRunTool, true, 0, 0},
    {"/P0", &kRunTool, true, 0, 0},
    {"/P", &kRunTool, true, 0, 0},
    {"/PX", &kRunTool, true, 0, 0},
    {"/P99999999999999999999", &kRunTool, true, 0, 0},
    {"/P4X", &kRunTool, false, 4, 9600},     // digits count, the rest is ignored
    {"/P/P5", &kRunTool, false, 5, 9600},    // a repeated "/P" goes too
    {"/P2 /P6", &kRunTool, false, 6, 9600},  // the later word wins
    {"/B19200", &kRunTool, true, 0, 0},
    {"/B", &kRunTool, true, 0, 0},
    {"/B384000", &kRunTool, true, 0, 0},
    {"/Q", &kRunTool, true, 0, 0},
    {"/P1 C:\\PRG\\TEST", &kRunTool, false, 1, 9600},
    {"/B38400 /B9600", &kStoppingTool, false, 1, 38400},
    {"TEST /P7", &kStoppingTool, false, 7, 9600},
    {"/X", &kStoppingTool, true, 0, 0},
    {"/P2 /B38400", &kTimesyncTool, false, 2, 38400},
    {"/Q", &kTimesyncTool, true, 0, 0},
    {"/P1 TEST", &kTimesyncTool, true, 0, 0},
};

TEST(ToolCommandLineTest, Cases) {
  for (const Case& c : kCases) {
    ToolCommandLine parsed = ParseToolCommandLine(c.Tail, *c.Tool);
    SCOPED_TRACE(std::string(c.Tool->CommandLine) + " with \"" + c.Tail + "\"");
    EXPECT_EQ(parsed.UsageError, c.UsageError);
    if (!c.UsageError) {
      EXPECT_EQ(parsed.Settings.PortNumber, c.Port);
      EXPECT_EQ(parsed.Settings.BaudRate, c.Baud);
    }
  }
}

TEST(ToolCommandLineTest, UsageText) {
  EXPECT_EQ(UsageText(kStoppingTool),
            "Command line:\rSTOPPING /Pn /Br\r\rOptions:\r"
            "n=1-8 select serial port (default: 1)\r"
            "r=9600/38400 select baudrate (default: 9600)");
  EXPECT_STREQ(kRunTool.Banner, "TAVROW32 - Run");
  EXPECT_STREQ(kStoppingTool.Banner, "TAVROW32 - Stop");
  EXPECT_STREQ(kTimesyncTool.Banner, "TAVROW32 - Timesync");
}

}  // namespace
