// Planning without a simulator: how long a run is, what the stand-in writes
// and watches, which routine calls are recorded or modelled, where the code
// loads, and the stimulus a run refuses.
#include "simulator/run_plan.h"

#include <gtest/gtest.h>

#include "platform/memory_file_system.h"

namespace {

std::string CrLf(const std::string& text) {
  std::string out;
  for (char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  return out;
}

// A latch, a clock bit (T.100) and a routine call (MOV2).
constexpr const char* kProgram =
    "START = M.0.0\nMOTOR = M.0.1\nld START\nor MOTOR\nout MOTOR\nld T.100\nout M.0.3\nmov2 M.10 M.12\nEND\n";

CompiledProgram Compiled(const std::string& options = "P") {
  MemoryFileSystem files;
  files.Put("P.PRG", CrLf(kProgram));
  return CompileForRun(options, files);
}

RunPlan Plan(const CompiledProgram& program, const std::string& stimulus_text, RunOptions options = {}) {
  std::string errors;
  const Stimulus stimulus = ParseStimulus(
      stimulus_text, "P.SIM",
      [&](const std::string& t, std::string* e) { return ResolveOperandRef(program, t, e); }, &errors);
  EXPECT_EQ(errors, "") << stimulus_text;
  return PlanRun(program, stimulus, stimulus.Forces, stimulus.Watch, options, {});
}

TEST(PlanRun, TheRunsLengthAndWhatTheStandInWrites) {
  const CompiledProgram program = Compiled();
  ASSERT_EQ(program.Errors, "");
  const struct {
    const char* Stimulus;
    uint32_t TimeMs;
    uint32_t Scans;
    size_t OnceGroups, PeriodicGroups, Forces;
  } cases[] = {
      {"", 0, 100, 0, 0, 0},                                              // a second without a stimulus
      {"", 250, 25, 0, 0, 0},                                             // --time
      {"end 7s\n", 0, 700, 0, 0, 0},                                      // the stimulus's end
      {"at 500ms START=1\nat 505ms START=0\n", 0, 52, 2, 0, 0},           // past the last line by a scan
      {"at 491ms START=1\nat 500ms START=0\nend 1s\n", 0, 100, 1, 0, 0},  // writes in one scan share it
      {"every 100ms START=1 for 20ms\nend 1s\n", 0, 100, 0, 2, 0},
      {"force MOTOR=1\nend 1s\n", 0, 100, 0, 0, 1},
  };
  for (const auto& c : cases) {
    RunOptions options;
    options.TimeMs = c.TimeMs;
    const RunPlan plan = Plan(program, c.Stimulus, options);
    ASSERT_EQ(plan.Error, "") << c.Stimulus;
    EXPECT_EQ(plan.StandIn.Scans, c.Scans) << c.Stimulus;
    EXPECT_EQ(plan.StandIn.Once.Groups.size(), c.OnceGroups) << c.Stimulus;
    EXPECT_EQ(plan.StandIn.Periodic.Groups.size(), c.PeriodicGroups) << c.Stimulus;
    EXPECT_EQ(plan.StandIn.Forces.size(), c.Forces) << c.Stimulus;
  }
}

TEST(PlanRun, StimulusARunRefuses) {
  const CompiledProgram program = Compiled();
  const struct {
    const char* Stimulus;
    uint32_t ScanMs;
    const char* Error;
  } cases[] = {
      {"at 2s expect MOTOR=1\nend 1s\n", 10, "P.SIM:1: error: the expectation lies after the end of the run"},
      {"every 105ms START=1 for 20ms\n", 10,
       "P.SIM:1: error: the period and the duration must be whole numbers of scans of 10 ms"},
      {"every 10470ms START=1 for 10ms\nevery 10490ms MOTOR=1 for 10ms\n", 10,
       "the every lines repeat together only after 1098303 scans: use periods with a smaller common multiple"},
      {"", 60, "the scan time of 60 ms is longer than half the period of T.100, which P.PRG:6 uses"},
  };
  for (const auto& c : cases) {
    RunOptions options;
    options.ScanMs = c.ScanMs;
    EXPECT_EQ(Plan(program, c.Stimulus, options).Error, c.Error) << c.Stimulus;
  }
}

TEST(PlanRun, WatchedBytesStubsModelsAndCode) {
  const CompiledProgram program = Compiled();
  // Every label is shown when nothing is watched; an expectation's byte is watched too.
  const RunPlan labels = Plan(program, "at 100ms expect M.10=0\n");
  ASSERT_EQ(labels.Signals.size(), 2u);
  EXPECT_EQ(labels.WatchedBytes, (std::vector<uint16_t>{0x9000, 0x900A}));
  const RunPlan watched = Plan(program, "watch M.0.3\n");
  ASSERT_EQ(watched.Signals.size(), 1u);
  EXPECT_EQ(watched.Signals[0].Operand.Name, "M.0.3");
  // T.100 is read, so the clock drives it; no other clock bit.
  EXPECT_EQ(labels.StandIn.Toggles.size(), 1u);

  // The code loads from the model's code start, and each scan calls it there.
  ASSERT_EQ(labels.ProgramCode.size(), 1u);
  EXPECT_EQ(labels.ProgramCode[0].Address, program.CodeStart);
  EXPECT_EQ(labels.StandIn.ProgramStart, program.CodeStart);
  EXPECT_EQ(labels.ProgramCode[0].Bytes.front(), program.Image[program.CodeStart]);
  EXPECT_NE(labels.StandIn.TableAddress, 0);

  // MOV2 is recorded by a stub, or runs in the firmware model.
  RunOptions model;
  model.FirmwareModel = true;
  const RunPlan modelled = Plan(program, "", model);
  EXPECT_LT(modelled.StandIn.Stubs.size(), labels.StandIn.Stubs.size());
  bool mov2_modelled = false;
  for (const auto& m : modelled.StandIn.Models) mov2_modelled |= m.Routine == "MOV2";
  EXPECT_TRUE(mov2_modelled);
  // Under the model the system flags are written at every scan's start
  // (F.1 := 1, F.0 := F.P := 0), and F.P := 1 in the first scan only.
  ASSERT_EQ(modelled.StandIn.Held.size(), 1u);
  EXPECT_EQ(modelled.StandIn.Held[0].Address, 0x9F10);
  EXPECT_EQ(modelled.StandIn.Held[0].Keep, 0xF8);
  EXPECT_EQ(modelled.StandIn.Held[0].Set, 0x02);
  ASSERT_EQ(modelled.StandIn.Once.Groups.size(), 1u);
  EXPECT_EQ(modelled.StandIn.Once.Groups[0].Scan, 0u);
  EXPECT_TRUE(labels.StandIn.Held.empty());
}

}  // namespace
