// The command line of `simulate`: both forms of a required value, the "="
// form only for an optional one, and the help text that shows them.
#include "simulator/run_options.h"

#include <gtest/gtest.h>

namespace {

TEST(RunOptions, RequiredValuesTakeBothFormsOptionalOnesOnlyEquals) {
  const struct {
    std::vector<std::string> Args;
    std::string Stimulus, Program, Error;
    bool Csv = false;
  } cases[] = {
      {{"--stimulus=A.SIM", "P"}, "A.SIM", "P", ""},
      {{"--stimulus", "A.SIM", "P"}, "A.SIM", "P", ""},
      {{"--csv", "P"}, "", "P", "", true},
      {{"P", "--stimulus"}, "", "", "--stimulus needs a value: --stimulus=... or --stimulus ..."},
      {{"--quiet=1", "P"}, "", "", "--quiet takes no value"},
  };
  for (const auto& c : cases) {
    const ParsedRunOptions parsed = ParseRunOptions(c.Args);
    EXPECT_EQ(parsed.Error, c.Error) << c.Args[0];
    if (!c.Error.empty()) continue;
    EXPECT_EQ(parsed.Options.Stimulus, c.Stimulus) << c.Args[0];
    EXPECT_EQ(parsed.Options.Program, c.Program) << c.Args[0];
    EXPECT_EQ(parsed.Options.Csv.has_value(), c.Csv) << c.Args[0];
  }
  // The blank form runs the value through the option's own check.
  EXPECT_EQ(ParseRunOptions({"--scan", "0", "P"}).Error, "--scan takes 1 to 60000 (milliseconds)");
  EXPECT_EQ(ParseRunOptions({"--scan", "20", "P"}).Options.ScanMs, 20u);
}

TEST(RunOptions, TheFirmwareModelBringsTheCounterModel) {
  const RunOptions firmware = ParseRunOptions({"--model=firmware", "P"}).Options;
  EXPECT_TRUE(firmware.FirmwareModel && firmware.CounterModel);
  const RunOptions counters = ParseRunOptions({"--model", "counters", "P"}).Options;
  EXPECT_TRUE(counters.CounterModel && !counters.FirmwareModel);
  EXPECT_EQ(ParseRunOptions({"--model=routines", "P"}).Error, "--model takes counters or firmware");
}

TEST(RunOptions, HelpShowsEachValueWithItsEquals) {
  const std::string help = RunUsageText();
  for (const char* shown : {"  --stimulus=FILE  ", "  --scan=MS  ", "  --model=counters|firmware  ",
                            "  --s51=PATH  ", "  --csv[=FILE]  ", "  --quiet  "}) {
    EXPECT_NE(help.find(shown), std::string::npos) << shown << "\n" << help;
  }
}

}  // namespace
