// The traps of s51, each met once: names it will not load, memory that is
// random unless filled, a run that does not end, a simulator not installed.
#include "simulator/s51/s51_session.h"

#include <gtest/gtest.h>

#include <fstream>

#include "simulator/firmware/code_builder.h"
#include "simulator/s51/child_process.h"

namespace {

constexpr uint16_t kInterface = 0xFFFF;

// Copies external RAM `from` out through the interface and stops.
s51::Image CopyOut(std::initializer_list<uint16_t> from) {
  CodeBuilder b(0);
  for (uint16_t address : from) {
    b.code().MovDptr(address).MovxAFromDptr();
    b.code()
        .MovDirectA(0xF0)
        .MovDptr(kInterface)
        .MovAImmediate('w')
        .MovxDptrFromA()
        .MovADirect(0xF0)
        .MovxDptrFromA();
  }
  b.code().MovDptr(kInterface).MovAImmediate('s').MovxDptrFromA();
  b.Label("halt");
  b.Sjmp("halt");
  std::string error;
  EXPECT_TRUE(b.Finish(&error)) << error;
  return {0, b.bytes()};
}

s51::Request RequestFor(s51::Image image) {
  s51::Request r;
  r.Images = {std::move(image)};
  r.Interface = kInterface;
  r.Commands = {"run"};
  r.TimeLimitSeconds = 30;
  return r;
}

class S51Session : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ProgramFound("s51")) GTEST_SKIP() << "s51 not installed";
  }
};

TEST_F(S51Session, RefusesNamesItWouldSilentlyNotLoad) {
  const std::string dir = ::testing::TempDir();
  std::ofstream(dir + "/MODEL.IHX") << ":03000000020000FB\n:00000001FF\n";
  s51::Request r = RequestFor(CopyOut({}));
  r.HexFiles = {dir + "/MODEL.IHX"};
  s51::Result refused = s51::Run(r);
  EXPECT_NE(refused.Error.find("lower case .hex or .ihx: " + dir + "/MODEL.IHX"), std::string::npos)
      << refused.Error;
  // Given to s51 anyway, the file loads nothing, and the count of words read says so.
  r.AllowAnyName = true;
  s51::Result unread = s51::Run(r);
  EXPECT_NE(unread.Error.find("s51 read 0 of the 3 bytes of " + dir + "/MODEL.IHX"), std::string::npos)
      << unread.Error;
  EXPECT_TRUE(s51::LoadableName("a/model.ihx"));
  EXPECT_TRUE(s51::LoadableName("model.hex"));
  EXPECT_FALSE(s51::LoadableName("model.HEX"));
}

TEST_F(S51Session, FilledMemoryIsZeroAndTheRestRepeatsWithTheSeed) {
  // 0x0100 is left as s51 made it; 0x8000 is filled.
  s51::Request r = RequestFor(CopyOut({0x0100, 0x0101, 0x0102, 0x0103, 0x8000, 0x9000}));
  r.Fills = {{"xram", 0x8000, 0xFFFF, 0}};
  r.Seed = 7;
  const s51::Result first = s51::Run(r), again = s51::Run(r);
  ASSERT_EQ(first.Error, "");
  ASSERT_EQ(first.InterfaceOutput.size(), 6u);
  EXPECT_EQ(first.InterfaceOutput, again.InterfaceOutput);
  EXPECT_EQ(first.InterfaceOutput.substr(4), std::string(2, '\0'));
  // Another seed, other values where nothing was filled.
  r.Seed = 8;
  const s51::Result other = s51::Run(r);
  EXPECT_NE(other.InterfaceOutput.substr(0, 4), first.InterfaceOutput.substr(0, 4));
  EXPECT_EQ(other.InterfaceOutput.substr(4), std::string(2, '\0'));
}

TEST_F(S51Session, StopsARunThatNeverEnds) {
  CodeBuilder b(0);
  b.Label("loop");
  b.Sjmp("loop");
  std::string error;
  ASSERT_TRUE(b.Finish(&error));
  s51::Request r = RequestFor({0, b.bytes()});
  r.TimeLimitSeconds = 1;
  const s51::Result result = s51::Run(r);
  EXPECT_NE(result.Error.find("longer than 1 s"), std::string::npos) << result.Error;
}

TEST(S51Missing, NamesThePackage) {
  s51::Request r;
  r.Program = "no-such-simulator-here";
  const s51::Result result = s51::Run(r);
  EXPECT_TRUE(result.Missing);
  EXPECT_NE(result.Error.find("install the package sdcc-ucsim"), std::string::npos) << result.Error;
}

TEST(S51Output, MarkersStopsAndFetchCounts) {
  const std::vector<std::string> lines = {
      "run",
      "Stop at 0x000012: (110) Program stopped itself",
      "expr 700000001",
      "700000001",
      "rom[0x002000] writes=          0 (  0.00%) reads=          4 (  0.00%)",
      "rom[0x002001] writes=          0 (  0.00%) reads=          0 (  0.00%)"};
  EXPECT_EQ(s51::FindMarker(lines, 700000001), 3u);
  const s51::Stop stop = s51::LastStop(lines, 0, 3);
  EXPECT_TRUE(stop.Found);
  EXPECT_EQ(stop.Pc, 0x12u);
  EXPECT_EQ(stop.Reason, "(110) Program stopped itself");
  EXPECT_EQ(s51::FetchCounts(lines, 3, lines.size(), 0x2000, 3), (std::vector<uint32_t>{4, 0, 0}));
}

// A checked run: steps that double up to their cap, a check between two,
// halts that end every step after the run, and the probe after each step.
TEST(S51CheckedRun, StepsChecksAndTheFaultStopsProbe) {
  s51::CheckedRun run;
  run.FirstSteps = 1000;
  run.MaxSteps = 4000;
  run.Halts = {0x0150};
  run.Probe = {0x37};
  EXPECT_EQ(s51::StepLength(run, 0), 1000u);
  EXPECT_EQ(s51::StepLength(run, 1), 2000u);
  EXPECT_EQ(s51::StepLength(run, 2), 4000u);
  EXPECT_EQ(s51::StepLength(run, 9), 4000u);
  // 1 s at 30 million instructions a second: 1000 + 2000 + 7500 * 4000 steps cover 3e7.
  const std::vector<std::string> commands = s51::CheckedRunCommands(run, 1);
  ASSERT_EQ(commands.size(), 2u + 7502u * 4u);
  EXPECT_EQ(commands[0], "break 0x0150");
  EXPECT_EQ(std::vector<std::string>(commands.begin() + 1, commands.begin() + 5),
            (std::vector<std::string>{"step 1000", "expr iram[55]", "set mem sfr 0x00A8 0x0082",
                                      "set mem sfr 0x0088 0x0020"}));
  EXPECT_EQ(commands[5], "step 2000");
  EXPECT_EQ(commands.back(), "clear 0x0150");

  const std::vector<std::string> lines = {
      "Simulation started, PC=0x000000", "Stop at 0x002006: (109) stepped 12000 ticks", "expr iram[55]", "9",
      "Stack overflow, PC=0x2008",       "Stop at 0x00200c: (108) F 0x00200c",          "expr iram[55]", "7"};
  EXPECT_EQ(s51::FullSteps(lines, 0, lines.size()), 1u);
  const std::optional<s51::FaultStop> fault = s51::FirstFaultStop(lines, 0, lines.size(), run);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->Message, "Stack overflow");
  EXPECT_EQ(fault->Pc, 0x2008u);
  EXPECT_EQ(fault->Probe, std::vector<uint8_t>{7});
  EXPECT_FALSE(s51::FirstFaultStop(lines, 0, 4, run));
}

}  // namespace

// Commands queued behind each other in a console come back as one reply
// each, in order, the second without a round trip of its own.
TEST_F(S51Session, QueuedConsoleCommandsReplyInOrder) {
  s51::Request request = RequestFor(CopyOut({}));
  request.Commands = {};
  std::string error;
  bool missing = false;
  std::unique_ptr<s51::Console> console = s51::Console::Open(request, &error, &missing);
  ASSERT_NE(console, nullptr) << error;
  ASSERT_TRUE(console->Send(s51::MarkerCommand(11)));
  ASSERT_TRUE(console->Send(s51::MarkerCommand(22)));
  std::vector<std::vector<std::string>> replies;
  bool failed = false;
  for (int i = 0; i < 200 && replies.size() < 2 && !failed; ++i) {
    if (auto reply = console->Reply(0.05, &failed)) replies.push_back(*reply);
  }
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_NE(s51::FindMarker(replies[0], 11), std::string::npos);
  EXPECT_EQ(s51::FindMarker(replies[0], 22), std::string::npos);
  EXPECT_NE(s51::FindMarker(replies[1], 22), std::string::npos);
  EXPECT_FALSE(console->Reply(0, &failed));  // nothing more was sent
  EXPECT_FALSE(failed);
}
