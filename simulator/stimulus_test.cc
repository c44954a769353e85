// The stimulus file's statements and the error of each bad line.
#include "simulator/stimulus.h"

#include <gtest/gtest.h>

namespace {

// M.0.0 to M.0.7 as bits, M.10 as a byte; anything else is unknown.
std::optional<OperandRef> Resolve(const std::string& text, std::string* error) {
  OperandRef ref;
  ref.name = text;
  if (text.rfind("M.0.", 0) == 0 && text.size() == 5) {
    ref.address = 0x9000;
    ref.bit = text[4] - '0';
    return ref;
  }
  if (text == "M.10" || text == "M.10:2") {
    ref.address = 0x900A;
    ref.width = text.size() == 4 ? 1 : 2;
    return ref;
  }
  *error = "unknown operand or label: " + text;
  return std::nullopt;
}

std::string Errors(const std::string& text) {
  std::string errors;
  ParseStimulus(text, "T.SIM", Resolve, &errors);
  return errors;
}

TEST(Stimulus, ReadsEveryStatement) {
  std::string errors;
  const Stimulus s = ParseStimulus(
      "# a comment\n\nat 0ms M.0.0=1 M.10:2=0x1234  # set two\nat 250ms expect M.0.1=1\n"
      "every 1s M.0.2=1 for 100ms from 2s\nforce M.0.3=0\nwatch M.0.0 M.10\nend 2min\n",
      "T.SIM", Resolve, &errors);
  EXPECT_EQ(errors, "");
  ASSERT_EQ(s.at.size(), 1u);
  ASSERT_EQ(s.at[0].set.size(), 2u);
  EXPECT_EQ(s.at[0].set[1].value, 0x1234u);
  ASSERT_EQ(s.expects.size(), 1u);
  EXPECT_EQ(s.expects[0].ms, 250u);
  EXPECT_EQ(s.expects[0].line, 4);
  ASSERT_EQ(s.every.size(), 1u);
  EXPECT_EQ(s.every[0].periodMs, 1000u);
  EXPECT_EQ(s.every[0].forMs, 100u);
  EXPECT_EQ(s.every[0].fromMs, 2000u);
  EXPECT_EQ(s.forces.size(), 1u);
  EXPECT_EQ(s.watch.size(), 2u);
  EXPECT_EQ(s.endMs, 120000u);
}

TEST(Stimulus, EachBadLineGetsItsError) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"at 10 M.0.0=1", "T.SIM:1: error: not a time: '10' (use e.g. 250ms, 1s, 2min)\n"},
      {"at 1.5s M.0.0=1", "T.SIM:1: error: not a time: '1.5s' (use e.g. 250ms, 1s, 2min)\n"},
      {"at 10ms", "T.SIM:1: error: use: at TIME NAME=VALUE ... or at TIME expect NAME=VALUE ...\n"},
      {"at 10ms M.0.0", "T.SIM:1: error: expected NAME=VALUE, got 'M.0.0'\n"},
      {"at 10ms NOPE=1", "T.SIM:1: error: unknown operand or label: NOPE\n"},
      {"at 10ms M.10=256", "T.SIM:1: error: value of M.10 must be 0 to 255: '256'\n"},
      {"at 10ms M.10:2=0x10000", "T.SIM:1: error: value of M.10:2 must be 0 to 65535: '0x10000'\n"},
      {"at 20ms M.0.0=1\n\nat 10ms M.0.0=0", "T.SIM:3: error: time goes backwards: 10ms after 20 ms\n"},
      {"every 1s M.0.0=1", "T.SIM:1: error: use: every PERIOD NAME=VALUE for DURATION [from TIME]\n"},
      {"every 1s M.0.0=1 for 1s", "T.SIM:1: error: the duration must be shorter than the period\n"},
      {"every 1s M.0.0=1 for 10ms after 2s", "T.SIM:1: error: use: every PERIOD NAME=VALUE for DURATION [from TIME]\n"},
      {"end 0ms", "T.SIM:1: error: a run lasts longer than 0 ms\n"},
      {"wait 10ms", "T.SIM:1: error: unknown statement 'wait': use at, every, force, watch or end\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Errors(c.text), c.error) << c.text;
}

}  // namespace
