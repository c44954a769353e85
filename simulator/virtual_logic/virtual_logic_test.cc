// The virtual logic's answers to the tools' frames: running and stopping,
// the clock frames, and what it drops.
#include "simulator/virtual_logic/virtual_logic.h"

#include <gtest/gtest.h>

namespace vlogic {
namespace {

struct Fed {
  std::vector<uint8_t> Answer;
  bool ClockWritten = false, CheckProgram = false;
  std::string Log;
};

// Feeds `bytes` through a parser, then cuts what is left, and gathers the effects.
Fed Feed(VirtualLogic& logic, const std::vector<uint8_t>& bytes) {
  FrameParser parser;
  Fed fed;
  auto add = [&](const Effects& e) {
    fed.Answer.insert(fed.Answer.end(), e.Answer.begin(), e.Answer.end());
    fed.ClockWritten |= e.ClockWritten;
    fed.CheckProgram |= e.CheckProgram;
    for (const std::string& l : e.Log) fed.Log += l + "\n";
  };
  for (uint8_t b : bytes)
    if (auto event = parser.Feed(b)) add(logic.OnLineEvent(*event));
  if (auto event = parser.Cut()) add(logic.OnLineEvent(*event));
  return fed;
}

ClockCells Noon() {
  std::tm t{};
  t.tm_year = 126, t.tm_mon = 5, t.tm_mday = 1, t.tm_wday = 1, t.tm_hour = 12;
  return CellsOf(t);
}

TEST(VirtualLogic, TakesTheClockFramesOfATransfer) {
  VirtualLogic logic(Noon(), true);
  const Fed probe = Feed(logic, {0xC8, 0xF0, 0x9F});
  EXPECT_EQ(probe.Answer, std::vector<uint8_t>{0x00});
  EXPECT_FALSE(probe.ClockWritten);
  const Fed set = Feed(logic, {0xDD, 0x01, 0xF0, 0x9F, 0xD4, 0xF1, 0x9F, 7,    5,    9,
                               4,    0xD3, 0xF5, 0x9F, 31,   12,   0xD2, 0xF7, 0x9F, 25});
  EXPECT_TRUE(set.ClockWritten);
  EXPECT_EQ(logic.Clock()[kAdjust], 0x01);
  // A probe now reads the adjust byte as it stands.
  EXPECT_EQ(Feed(logic, {0xC8, 0xF0, 0x9F}).Answer, std::vector<uint8_t>{0x01});
  Feed(logic, {0xDC, 0x01, 0xF0, 0x9F});
  EXPECT_EQ(logic.Clock().Cells, (std::array<uint8_t, 8>{0x00, 7, 5, 9, 4, 31, 12, 25}));
  EXPECT_TRUE(logic.Running());
}

TEST(VirtualLogic, DropsFramesOutsideTheClockCells) {
  const struct {
    std::vector<uint8_t> Bytes;
    const char* Log;
  } cases[] = {
      {{0xD4, 0x00, 0x90, 1, 2, 3, 4}, "dropped write 4 frame at 0x9000"},
      {{0xD4, 0xF6, 0x9F, 1, 2, 3, 4}, "dropped write 4 frame at 0x9FF6"},  // runs past the year
      {{0xD2, 0xF8, 0x9F, 1}, "dropped write 1 frame at 0x9FF8"},
      {{0xD3, 0xEF, 0x9F, 1, 2}, "dropped write 2 frame at 0x9FEF"},
      {{0xDD, 0xFF, 0x80, 0xFE}, "dropped set bits frame at 0xFE80"},
      {{0xC8, 0x00, 0x20}, "dropped probe frame at 0x2000"},
      {{0x42}, "skipped unknown byte 42"},
      {{0xD4, 0xF1, 0x9F, 1}, "dropped a frame cut off after D4 F1 9F 01"},
  };
  for (const auto& c : cases) {
    VirtualLogic logic(Noon(), true);
    const Fed fed = Feed(logic, c.Bytes);
    EXPECT_NE(fed.Log.find(c.Log), std::string::npos) << HexBytes(c.Bytes) << ": " << fed.Log;
    EXPECT_FALSE(fed.ClockWritten) << HexBytes(c.Bytes);
    EXPECT_TRUE(fed.Answer.empty()) << HexBytes(c.Bytes);
    EXPECT_EQ(logic.Clock().Cells, Noon().Cells) << HexBytes(c.Bytes);
  }
}

TEST(VirtualLogic, RunsStopsAndPowerCycles) {
  // Each step: bytes fed, or a power cycle; then whether the logic runs.
  const struct {
    const char* Name;
    bool StartsRunning;
    std::vector<std::vector<uint8_t>> Steps;  // {} is a power cycle
    bool Running;
    const char* LastLog;
  } cases[] = {
      {"run starts", false, {{0x0A}}, true, "starts scanning"},
      {"run goes on", true, {{0x0A}}, true, "goes on scanning"},
      {"stop waits for the power-up", true, {{0x01, 0x01, 0x01}}, true, "stops at its next power-up"},
      {"stop and power cycle", true, {{0x01, 0x01}, {}}, false, "a stop request came"},
      {"bytes during the power-up", true, {{0x01}, {}, {0x01, 0x01}}, false, "stop bytes still arrive"},
      {"cycle without stop keeps running", true, {{}}, true, "the logic is running"},
      {"cycle keeps a stopped logic stopped", false, {{}}, false, "the logic is stopped"},
      {"run cancels the request", true, {{0x01}, {0x0A}, {}}, true, "the logic is running"},
      {"run after the stop", true, {{0x01}, {}, {0x0A}}, true, "starts scanning"},
  };
  for (const auto& c : cases) {
    VirtualLogic logic(Noon(), c.StartsRunning);
    std::string log;
    for (const auto& step : c.Steps) {
      if (step.empty()) {
        const Effects e = logic.PowerCycle();
        EXPECT_TRUE(e.CheckProgram) << c.Name;
        log = e.Log.back();
      } else {
        const Fed fed = Feed(logic, step);
        if (!fed.Log.empty()) log = fed.Log;
      }
    }
    EXPECT_EQ(logic.Running(), c.Running) << c.Name;
    EXPECT_NE(log.find(c.LastLog), std::string::npos) << c.Name << ": " << log;
  }
}

TEST(VirtualLogic, SaysAStopRequestOnceAndChecksTheProgramOnRun) {
  VirtualLogic logic(Noon(), true);
  const Fed stops = Feed(logic, std::vector<uint8_t>(30, 0x01));
  EXPECT_EQ(std::count(stops.Log.begin(), stops.Log.end(), '\n'), 1);
  EXPECT_TRUE(Feed(logic, {0x0A}).CheckProgram);
}

}  // namespace
}  // namespace vlogic
