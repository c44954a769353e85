// The stimulus file's statements and the error of each bad line.
#include "simulator/stimulus/stimulus.h"

#include <gtest/gtest.h>

namespace {

// M.0.0 to M.0.7 as bits, M.10 as a byte; anything else is unknown.
std::optional<OperandRef> Resolve(const std::string& text, std::string* error) {
  OperandRef ref;
  ref.Name = text;
  if (text.rfind("M.0.", 0) == 0 && text.size() == 5) {
    ref.Address = 0x9000;
    ref.Bit = text[4] - '0';
    return ref;
  }
  if (text == "M.10" || text == "M.10:2") {
    ref.Address = 0x900A;
    ref.Width = text.size() == 4 ? 1 : 2;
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
  ASSERT_EQ(s.At_.size(), 1u);
  ASSERT_EQ(s.At_[0].Set.size(), 2u);
  EXPECT_EQ(s.At_[0].Set[1].Value, 0x1234u);
  ASSERT_EQ(s.Expects.size(), 1u);
  EXPECT_EQ(s.Expects[0].Ms, 250u);
  EXPECT_EQ(s.Expects[0].Line, 4);
  ASSERT_EQ(s.Every_.size(), 1u);
  EXPECT_EQ(s.Every_[0].PeriodMs, 1000u);
  EXPECT_EQ(s.Every_[0].ForMs, 100u);
  EXPECT_EQ(s.Every_[0].FromMs, 2000u);
  EXPECT_EQ(s.Forces.size(), 1u);
  EXPECT_EQ(s.Watch.size(), 2u);
  EXPECT_EQ(s.EndMs, 120000u);
}

TEST(Stimulus, EachBadLineGetsItsError) {
  const struct {
    const char* Text;
    const char* Error;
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
      {"every 1s M.0.0=1 for 10ms after 2s",
       "T.SIM:1: error: use: every PERIOD NAME=VALUE for DURATION [from TIME]\n"},
      {"end 0ms", "T.SIM:1: error: a run lasts longer than 0 ms\n"},
      {"wait 10ms", "T.SIM:1: error: unknown statement 'wait': use at, every, force, watch or end\n"},
      // A byte-order mark is not part of the first statement, and one elsewhere is no blank.
      {"\xEF\xBB\xBF"
       "at 10ms M.0.0=1",
       ""},
      {"at 10ms M.0.0=1\n\xEF\xBB\xBF"
       "at 20ms M.0.0=0",
       "T.SIM:2: error: unknown statement '\xEF\xBB\xBF"
       "at': use at, every, force, watch or end\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Errors(c.Text), c.Error) << c.Text;
}

// A bad token of a megabyte is named by its start and its length.
TEST(Stimulus, AHugeBadTokenIsCut) {
  const std::string huge(1 << 20, 'Z');
  const std::string shown = std::string(40, 'Z') + "... (1048576 characters)";
  for (const auto& [text, error] : std::vector<std::pair<std::string, std::string>>{
           {huge, "unknown statement '" + shown + "'"},
           {"at " + huge + " M.0.0=1", "not a time: '" + shown + "'"},
           {"at 0ms " + huge, "expected NAME=VALUE, got '" + shown + "'"},
           {"at 0ms M.10=" + huge, "must be 0 to 255: '" + shown + "'"}}) {
    const std::string errors = Errors(text);
    EXPECT_NE(errors.find(error), std::string::npos) << errors.substr(0, 200);
    EXPECT_LT(errors.size(), 200u);
  }
}

}  // namespace
