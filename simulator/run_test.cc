// Whole runs of small programs: compile in memory, run in s51 on the
// stand-in, and the trace, notes, errors and exit code that come back.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/memory_file_system.h"
#include "simulator/run_options.h"
#include "simulator/run_plan.h"
#include "simulator/runner.h"
#include "simulator/s51/child_process.h"

namespace {

constexpr const char* kLatch =
    "START = M.0.0\nSTOP = M.0.2\nMOTOR = M.0.1\n"
    "ld START\nor MOTOR\nandnot STOP\nout MOTOR\nEND\n";

// Statements enough to fill the first code bank of the 256-KB model: OUTs
// that leave C as it is, on two bytes so that none is cached.
std::string BankFiller() {
  std::string text;
  for (int i = 0; i < 3600; ++i)
    text += "out M.5." + std::to_string(i % 8) + "\nout M.6." + std::to_string(i % 8) + "\n";
  return text;
}
// A latch whose rung runs on through the link code into bank 1 (line 7206).
const std::string kFarLatch = std::string(kLatch).substr(0, std::string(kLatch).find("andnot")) +
                              BankFiller() + "andnot STOP\nout MOTOR\nEND\n";
// A GOSUB from bank 0 to a subroutine in bank 1 (lines 7207-7210) that
// calls a routine and returns.
const std::string kFarGosub = "ld M.0.0\ngosub SUB\nld M.0.3\nout M.0.4\nEND\n" + BankFiller() +
                              "SUB:\nld M.0.0\nout M.0.1\nmov2 M.10 M.12\nRET\n";

struct Case {
  const char* Name;
  const char* Program;   // P.PRG
  const char* Stimulus;  // P.SIM, or null
  std::vector<std::string> Options;
  int ExitCode;
  std::vector<std::string> InOut, InErr;  // substrings of standard output and error
};

std::string CrLf(const std::string& text) {
  std::string out;
  for (char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  return out;
}

struct Outcome {
  int Code = -1;
  std::string Out, Err;
  MemoryFileSystem Files;
};

void RunCase(const Case& c, Outcome& run) {
  run.Files.Put("P.PRG", CrLf(c.Program));
  if (c.Stimulus) run.Files.Put("P.SIM", c.Stimulus);
  // With /E: entries 3 bytes apart, each a jump to its body.
  run.Files.Put(
      "entries.asm",
      "        .org MOV2\n        ljmp mov2_body\n        .org MOV4\n        ljmp mov4_body\n"
      "        .org 0x1800\nmov2_body:\n        mov a,0x1C\n        movx @dptr,a\n        inc dptr\n"
      "        mov a,0x1D\n        movx @dptr,a\nmov4_body:\n        ret\n");
  run.Files.Put("mov2.asm",
                "        .org MOV2\n        mov a,0x1C\n        movx @dptr,a\n        inc dptr\n"
                "        mov a,0x1D\n        movx @dptr,a\n        ret\n");
  std::vector<std::string> args = c.Options;
  args.push_back("P");
  ParsedRunOptions parsed = ParseRunOptions(args);
  ASSERT_EQ(parsed.Error, "") << c.Name;
  std::ostringstream out, err;
  run.Code = RunSimulation(parsed.Options, run.Files, out, err);
  run.Out = out.str();
  run.Err = err.str();
}

const Case kCases[] = {
    {"latch holds after start and drops at stop",
     kLatch,
     "at 100ms START=1\nat 200ms START=0\nat 300ms expect MOTOR=1\nat 1s STOP=1\nat 1010ms expect MOTOR=0\n",
     {},
     0,
     {"2 of 2 expectations hold", "100       10      1      0     1"},
     {}},
    {"a failed expectation names the stimulus line and the writer",
     kLatch,
     "at 100ms START=1\nat 110ms START=0\nat 300ms STOP=1\nat 300ms expect MOTOR=1\n",
     {},
     1,
     {"0 of 1 expectations hold"},
     {"P.SIM:4: error: at 300 ms (scan 30): MOTOR is 0, expected 1 (last written by P.PRG:7)\n"}},
    {"a timer's output comes from the stimulus",
     "ld M.0.0\ntim C.1.IN K.5\nld C.1.OUT\nout M.0.5\nEND\n",
     "at 0ms M.0.0=1\nat 490ms expect M.0.5=0\nat 500ms C.1.OUT=1\nat 500ms expect M.0.5=1\n",
     {},
     0,
     {"2 of 2 expectations hold"},
     {}},
    {"the counter model times half a second of IN",
     "ld M.0.0\ntim C.1.IN K.5\nld C.1.OUT\nout M.0.5\nEND\n",
     "at 0ms M.0.0=1\nat 440ms expect M.0.5=0\nat 560ms expect M.0.5=1\nat 600ms M.0.0=0\nat 600ms expect C.1.OUT=0\n",
     {"--model=counters"},
     0,
     {"assumption: counters follow the built-in counter model", "3 of 3 expectations hold"},
     {}},
    {"a self-resetting timer counts five edges after each reset: IN's return is no edge",
     "ldnot C.6.OUT\ntim C.6.IN K.5\nld C.6.OUT\nout M.0.1\nEND\n",
     "at 450ms expect M.0.1=0\nat 460ms expect M.0.1=1\nat 470ms expect M.0.1=0\n"
     "at 860ms expect M.0.1=0\nat 960ms expect M.0.1=1\n",
     {"--model=counters"},
     0,
     {"5 of 5 expectations hold"},
     {}},
    {"every pulses an input, and two periods repeat together",
     "ld M.0.0\nout M.0.1\nld M.0.2\nout M.0.3\nEND\n",
     "every 30ms M.0.0=1 for 10ms from 20ms\nevery 50ms M.0.2=1 for 20ms\n"
     "at 0ms expect M.0.1=0 M.0.3=1\nat 20ms expect M.0.1=1 M.0.3=0\nat 30ms expect M.0.1=0\n"
     "at 160ms expect M.0.1=0 M.0.3=1\nat 170ms expect M.0.1=1 M.0.3=0\nat 180ms expect M.0.1=0\n"
     "at 1010ms expect M.0.1=1 M.0.3=1\nat 1020ms expect M.0.1=0 M.0.3=0\n",
     {},
     0,
     {"14 of 14 expectations hold"},
     {}},
    {"a clock bit is 0 for its first half period",
     "ld T.100\nout M.0.1\nEND\n",
     "at 40ms expect M.0.1=0\nat 50ms expect M.0.1=1\nat 90ms expect M.0.1=1\nat 100ms expect M.0.1=0\n"
     "at 3650ms expect M.0.1=1\n",
     {},
     0,
     {"5 of 5 expectations hold"},
     {}},
    {"a clock bit whose half period is no whole number of scans is sampled at each scan's start",
     "ld T.50\nout M.0.1\nld T.100\nout M.0.2\nEND\n",
     "at 20ms expect M.0.1=0\nat 30ms expect M.0.1=1\nat 40ms expect M.0.1=1\nat 50ms expect M.0.1=0 M.0.2=1\n"
     "at 70ms expect M.0.1=0\nat 80ms expect M.0.1=1\nat 100ms expect M.0.2=0\nat 3650ms expect M.0.2=1\n",
     {},
     0,
     {"9 of 9 expectations hold"},
     {}},
    {"events more than 65536 scans apart",
     "ld M.0.0\nout M.0.1\nEND\n",
     "at 10ms M.0.0=1\nat 20ms M.0.0=0\nat 689990ms expect M.0.1=0\nat 690s M.0.0=1\nat 690s expect M.0.1=1\n",
     {},
     0,
     {"2 of 2 expectations hold"},
     {}},
    {"an unmodelled routine call is recorded with its arguments",
     "ld M.0.0\nmov2 M.10 M.12\nEND\n",
     "at 0ms M.0.0=1 M.12:2=0x1234\nend 30ms\n",
     {},
     0,
     {"P.PRG:2: note: MOV2 not modelled: called 3 times, first at 0 ms (scan 0) with DPTR 0x900A, WORK1 34 12 00 00"},
     {}},
    {"every call counts, past the recorded ones, and a site first called after them has its note",
     "ld M.0.0\nmov2 M.10 M.12\nld M.0.1\nmov2 M.14 M.16\nEND\n",
     "at 0ms M.0.0=1\nat 11s M.0.1=1\nend 12s\n",
     {"--quiet"},
     0,
     {"P.PRG:2: note: MOV2 not modelled: called 1200 times, first at 0 ms (scan 0)",
      "P.PRG:4: note: MOV2 not modelled: called 100 times, first after the first 1000 recorded calls"},
     {}},
    {"--strict stops at the first call",
     "ld M.0.0\nmov2 M.10 M.12\nEND\n",
     "at 20ms M.0.0=1\nend 100ms\n",
     {"--strict"},
     1,
     {},
     {"P.PRG:2: error: at 20 ms (scan 2): MOV2 is not modelled (--strict stops at the first call)"}},
    {"a routine model does the routine's work",
     "ld M.0.0\nmov2 M.10 M.12\nEND\n",
     "at 0ms M.0.0=1 M.12:2=0x1234\nat 0ms expect M.10:2=0x1234\n",
     {"--routines=mov2.asm", "--strict"},
     0,
     {"routine models: MOV2", "1 of 1 expectations hold"},
     {}},
    {"a data instruction is a writer too: the last one that ran is named",
     "ld M.1.0\nout M.0.1\nld M.1.1\nmov2 M.0 M.12\nEND\n",
     "at 0ms M.1.0=1 M.1.1=1\nat 0ms expect M.0.1=1\n",
     {"--routines=mov2.asm"},
     1,
     {},
     {"P.SIM:2: error: at 0 ms (scan 0): M.0.1 is 0, expected 1 (last written by P.PRG:4)"}},
    {"a writer whose write never ran is not named, and a force is named where it decided",
     "ld M.1.0\nout M.0.1\nld M.1.1\nset M.0.1\nld M.1.0\nout M.0.2\nEND\n",
     "force M.0.2=0\nat 0ms expect M.0.1=1 M.0.2=1\n",
     {},
     1,
     {},
     {"P.SIM:2: error: at 0 ms (scan 0): M.0.1 is 0, expected 1 (last written by P.PRG:2)",
      "P.SIM:2: error: at 0 ms (scan 0): M.0.2 is 0, expected 1 (held by the force M.0.2=0)"}},
    {"a forced output holds against the program",
     kLatch,
     "force MOTOR=0\nat 0ms START=1\nat 100ms expect MOTOR=0\n",
     {"--watch=START,MOTOR"},
     0,
     {"MOTOR*", "* forced", "1 of 1 expectations hold"},
     {}},
    {"coverage names a rung never true and a subroutine never called",
     "ld M.0.0\nset M.0.1\nld M.0.2\ngosub SUB\nEND\nSUB:\nld M.0.3\nout M.0.4\nRET\n",
     nullptr,
     {"--coverage", "--time=100ms"},
     0,
     {"P.PRG:2: note: rung never true", "P.PRG:4: note: rung never true", "P.PRG:7: note: never executed",
      "P.PRG:9: note: never executed"},
     {}},
    {"a program that never returns is stopped where it loops",
     "AGAIN:\nld M.0.0\ngoto AGAIN\nEND\n",
     "at 50ms M.0.0=1\nend 200ms\n",
     {},
     1,
     {},
     {"error: at 50 ms (scan 5): the program did not return to the firmware within 2097152 instructions"}},
    {"a GOSUB into a loop back to it overflows the stack: a runaway with its time and statement",
     "AGAIN:\nld M.0.0\ngosub SUB\nEND\nSUB:\nld M.0.0\ngoto AGAIN\nRET\n",
     "at 40ms expect M.0.0=0\nat 50ms M.0.0=1\nat 100ms expect M.0.0=1\nend 200ms\n",
     {},
     1,
     {"1 of 2 expectations hold"},
     {"P.PRG:3: error: at 50 ms (scan 5): the program did not return to the firmware: its stack overflowed at "
      "PC 0x2008",
      "P.SIM:3: error: at 100 ms (scan 10): the run had ended"}},
    {"with /E a model that runs over the next entry is refused",
     "ld M.0.0\nmov2 M.10 M.12\nEND\n",
     nullptr,
     {"--routines=mov2.asm", "/E"},
     2,
     {},
     {"a routine model runs over the address of MOV4 (with /E the entries are 3 bytes apart"}},
    {"with /E models whose entries touch are each taken",
     "ld M.0.0\nmov2 M.10 M.12\nEND\n",
     "at 0ms M.0.0=1 M.12:2=0x1234\nat 0ms expect M.10:2=0x1234\n",
     {"--routines=entries.asm", "/E", "--strict"},
     0,
     {"routine models: MOV2 MOV4", "1 of 1 expectations hold"},
     {}},
    {"an unknown operand in the stimulus",
     kLatch,
     "at 0ms START=1\nat 10ms NOPE=1\n",
     {},
     2,
     {},
     {"P.SIM:2: error: unknown operand or label: NOPE"}},
    {"a time that goes backwards",
     kLatch,
     "at 20ms START=1\nat 10ms START=0\n",
     {},
     2,
     {},
     {"P.SIM:2: error: time goes backwards: 10ms after 20 ms"}},
    {"a value too wide for its operand",
     kLatch,
     "at 0ms START=2\n",
     {},
     2,
     {},
     {"P.SIM:1: error: value of START must be 0 to 1: '2'"}},
    {"256 KB: a latch whose rung runs on into the next bank",
     kFarLatch.c_str(),
     "at 100ms START=1\nat 200ms START=0\nat 300ms expect MOTOR=1\nat 1s STOP=1\nat 1010ms expect MOTOR=1\n",
     {"/K256", "--quiet"},
     1,
     {"assumption: code banks are seen at 0x2000-0xFFFF", "1 of 2 expectations hold"},
     {"P.SIM:5: error: at 1010 ms (scan 101): MOTOR is 0, expected 1 (last written by P.PRG:7207)"}},
    {"256 KB: a far GOSUB into bank 1 returns, and its routine call is placed in bank 1",
     kFarGosub.c_str(),
     "at 0ms M.0.0=1 M.0.3=1\nat 0ms expect M.0.1=1 M.0.4=1\nat 50ms M.0.0=0\nat 50ms expect M.0.1=1\nend 100ms\n",
     {"/K256", "--quiet"},
     0,
     {"P.PRG:7209: note: MOV2 not modelled: called 5 times, first at 0 ms (scan 0)",
      "3 of 3 expectations hold"},
     {}},
    {"256 KB: with code in two banks every call counts too",
     kFarGosub.c_str(),
     "at 0ms M.0.0=1\nend 12s\n",
     {"/K256", "--quiet"},
     0,
     {"P.PRG:7209: note: MOV2 not modelled: called 1200 times, first at 0 ms (scan 0)"},
     {}},
    {"256 KB: coverage of a program in one bank",
     "ld M.0.0\nset M.0.1\nEND\n",
     nullptr,
     {"/K256", "--coverage", "--time=50ms"},
     0,
     {"P.PRG:2: note: rung never true"},
     {}},
    {"256 KB: no coverage when the code spans banks",
     kFarLatch.c_str(),
     nullptr,
     {"/K256", "--coverage"},
     2,
     {},
     {"--coverage needs the program's code in one bank"}},
    {"a program that does not compile",
     "ld M.0.0\nout\nEND\n",
     nullptr,
     {},
     2,
     {},
     {"P.PRG:2: error:", "Error: Found N. 1 errors: listed above; compile P writes them to P.ERR\n"}},
    {"a scan too slow for a pulse the program uses",
     "ld T.50\nout M.0.0\nEND\n",
     nullptr,
     {"--scan=30"},
     2,
     {},
     {"longer than half the period of T.50, which P.PRG:1 uses"}},
    {"the firmware model compares, drives the flags and says so where a value fails",
     "ld F.1\ncmp1 M.0 M.1\nld F.<\nout M.2.0\nld F.P\nout M.2.1\nEND\n",
     "at 0ms M.0=1 M.1=2\nat 0ms expect M.2.1=1\nat 10ms expect M.2.1=0 M.2.0=0 F.<=0\nend 20ms\n",
     {"--model=firmware"},
     1,
     {"assumption: routines follow the built-in firmware model (--model=firmware), this project's reading, not "
      "the logic's firmware:\n  by name: MOV1/2/4: D := W1\n",
      "  assumed: CMP1/2/4, CMPBLK: W1 against W2, unsigned;", "2 of 4 expectations hold"},
     {"P.SIM:3: error: at 10 ms (scan 1): M.2.0 is 1, expected 0 (last written by P.PRG:4; values of the firmware "
      "model (--model=firmware) took part, an assumption, not the logic's firmware)",
      "P.SIM:3: error: at 10 ms (scan 1): F.< is 1, expected 0 (not written by the program; a flag the firmware "
      "model (--model=firmware) drives, an assumption, not the logic's firmware)"}},
    {"the firmware model's system flags hold each scan whatever the program writes into their byte",
     "ld F.1\nout M.2.0\nld F.0\nout M.2.1\nld F.P\nout M.2.2\nld M.0.0\nmov1 A.9F10H K.255\n"
     "ldnot M.0.0\nmov1 A.9F10H K.0\nEND\n",
     "at 0ms M.0.0=1\nat 0ms expect M.2.0=1 M.2.1=0 M.2.2=1\nat 10ms expect M.2.0=1 M.2.1=0 M.2.2=0\n"
     "at 20ms M.0.0=0\nat 30ms expect M.2.0=1 M.2.1=0 M.2.2=0\nend 40ms\n",
     {"--model=firmware"},
     0,
     {"9 of 9 expectations hold"},
     {}},
    {"clock bits keep their period while the firmware model's routines use its registers",
     "ld T.100\nout M.0.0\nld F.1\nmul2 M.10 M.12 M.14\nrcl4 M.20\nEND\n",
     "at 0ms M.12:2=300 M.14:2=7\nat 40ms expect M.0.0=0\nat 50ms expect M.0.0=1\n"
     "at 90ms expect M.0.0=1\nat 100ms expect M.0.0=0\nat 150ms expect M.0.0=1 M.10:2=2100\nend 160ms\n",
     {"--model=firmware"},
     0,
     {"6 of 6 expectations hold"},
     {}},
    {"a routine model given beside the firmware model takes the place of its routine",
     "ld F.1\nmov2 M.10 M.12\nadd1 M.20 M.12 M.13\nEND\n",
     "at 0ms M.12:2=0x0304\nat 0ms expect M.10:2=0x0304 M.20=7\nend 10ms\n",
     {"--model=firmware", "--routines=mov2.asm"},
     0,
     {"routine models: MOV2\n", "2 of 2 expectations hold"},
     {}},
};

class RunTest : public ::testing::TestWithParam<Case> {};

TEST_P(RunTest, Runs) {
  if (!ProgramFound("s51")) GTEST_SKIP() << "s51 not installed";
  const Case& c = GetParam();
  Outcome run;
  RunCase(c, run);
  EXPECT_EQ(run.Code, c.ExitCode) << c.Name << "\n" << run.Out << run.Err;
  for (const std::string& s : c.InOut)
    EXPECT_NE(run.Out.find(s), std::string::npos) << c.Name << ": " << s << "\n" << run.Out;
  for (const std::string& s : c.InErr)
    EXPECT_NE(run.Err.find(s), std::string::npos) << c.Name << ": " << s << "\n" << run.Err;
}

INSTANTIATE_TEST_SUITE_P(Programs, RunTest, ::testing::ValuesIn(kCases));

// --step: one scan per line of input in an s51 console, a row each; the
// stand-in's own stop ends the steps.
TEST(RunSteps, OneScanPerLine) {
  if (!ProgramFound("s51")) GTEST_SKIP() << "s51 not installed";
  struct StepCase {
    const char* Program;
    const char* Stimulus;
    std::vector<std::string> Options;
    const char* Input;
    int ExitCode;
    std::string Out, Err;  // out: the rows after the header lines; err: a substring
  };
  const StepCase cases[] = {
      {kLatch,
       "at 10ms START=1\nat 20ms START=0\nend 1s\n",
       {"--force=STOP=0"},
       "\n\n\nq\n\n",
       0,
       "time ms   scan    START  STOP*  MOTOR\n* forced: written before and after every scan\n"
       "0         0       0      0      0\n10        1       1      0      1\n20        2       0      0      1\n",
       ""},
      {kLatch,
       "end 20ms\n",
       {},
       "\n\n\n\n",
       0,
       "time ms   scan    START  STOP  MOTOR\n0         0       0      0     0\n10        1       0      0     0\n",
       ""},
      {"ld M.0.0\nmov2 M.10 M.12\nEND\n",
       "at 10ms M.0.0=1\nwatch M.0.0\n",
       {"--strict"},
       "\n\n\n",
       1,
       "time ms   scan    M.0.0\n0         0       0\n",
       "P.PRG:2: error: at 10 ms (scan 1): MOV2 is not modelled (--strict stops at the first call)"},
      {"AGAIN:\nld M.0.0\ngosub SUB\nEND\nSUB:\nld M.0.0\ngoto AGAIN\nRET\n",
       "at 10ms M.0.0=1\nwatch M.0.0\n",
       {},
       "\n\n\n",
       1,
       "time ms   scan    M.0.0\n0         0       0\n",
       "P.PRG:3: error: at 10 ms (scan 1): the program did not return to the firmware: its stack overflowed"},
  };
  for (const StepCase& c : cases) {
    MemoryFileSystem files;
    files.Put("P.PRG", CrLf(c.Program));
    files.Put("P.SIM", c.Stimulus);
    std::vector<std::string> args = c.Options;
    args.insert(args.end(), {"--step", "P"});
    ParsedRunOptions parsed = ParseRunOptions(args);
    ASSERT_EQ(parsed.Error, "");
    std::istringstream in(c.Input);
    std::ostringstream out, err;
    EXPECT_EQ(RunSimulation(parsed.Options, files, in, out, err), c.ExitCode) << c.Program << err.str();
    const std::string text = out.str();
    size_t rows = 0;
    for (int i = 0; i < 2; ++i) rows = text.find('\n', rows) + 1;  // past the header lines
    EXPECT_EQ(text.substr(rows), c.Out) << c.Program;
    EXPECT_NE(err.str().find(c.Err), std::string::npos) << err.str();
  }
}

// NAME.OBJ beside the program is compared with what the run compiled.
TEST(RunFiles, AnObjectFileThatDiffersIsNamed) {
  if (!ProgramFound("s51")) GTEST_SKIP() << "s51 not installed";
  const Case c{"obj", kLatch, nullptr, {"--quiet", "--time=20ms"}, 0, {}, {}};
  for (const auto& [obj, warning] : std::vector<std::pair<std::string, std::string>>{
           {std::string(32768, '\xFF'), "P.OBJ has 32768 bytes, not the 65536 of the 64-KB model"},
           {std::string(65536, '\xFF'), "P.OBJ differs from what these options compile"}}) {
    Outcome run;
    run.Files.Put("P.OBJ", obj);
    RunCase(c, run);
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_NE(run.Err.find(warning), std::string::npos) << run.Err;
  }
}

// A day's log of one event a second fits: 86,400 events, read by the
// stand-in from the simulator's input, here one every scan.
TEST(RunFiles, ADayOfEventsRuns) {
  if (!ProgramFound("s51")) GTEST_SKIP() << "s51 not installed";
  // M.10 changes every 1000 events (each change is a trace record), and the last event is told apart.
  auto value = [](int i) { return std::to_string(i == 86399 ? 7 : i / 1000 % 2); };
  std::string stimulus;
  for (int i = 0; i < 86400; ++i) {
    const std::string at = "at " + std::to_string(i * 10) + "ms ";
    stimulus += at + "M.10=" + value(i) + "\n";
    if (i == 1000 || i == 86398 || i == 86399) stimulus += at + "expect M.10=" + value(i) + "\n";
  }
  Outcome run;
  RunCase({"day", "ld M.0.0\nout M.0.1\nEND\n", stimulus.c_str(), {"--quiet", "--watch=M.0.1"}, 0, {}, {}},
          run);
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_NE(run.Out.find("3 of 3 expectations hold"), std::string::npos) << run.Out;
}

// Beyond the limit of events, the message names it.
TEST(RunPlan, TooManyEventsAreRefusedWithTheLimit) {
  MemoryFileSystem files;
  files.Put("P.PRG", CrLf("ld M.0.0\nout M.0.1\nEND\n"));
  const CompiledProgram program = CompileForRun("P", files);
  ASSERT_EQ(program.Errors, "");
  Stimulus stimulus;
  stimulus.File = "P.SIM";
  for (uint32_t i = 0; i <= 1000000; ++i) stimulus.At_.push_back({i * 10, {}});
  const RunPlan plan = PlanRun(program, stimulus, {}, {}, RunOptions{}, {});
  EXPECT_EQ(plan.Error, "the stimulus writes at 1000001 times: a run takes at most 1000000 (P.SIM)");
}

// A trace file never replaces what the run reads: the program, an included
// file or the stimulus, by any name of it.
TEST(RunFiles, TraceFilesNeverReplaceTheRunsInputs) {
  if (!ProgramFound("s51")) GTEST_SKIP() << "s51 not installed";
  const struct {
    const char* Option;
    const char* Error;
  } cases[] = {
      {"--csv=P.PRG", "--csv would write the trace over P.PRG, a source of the program"},
      {"--vcd=p.prg", "--vcd would write the trace over p.prg, a source of the program"},
      {"--svg=./INC.PRG", "--svg would write the trace over ./INC.PRG, a source of the program"},
      {"--csv=sub/../P.SIM", "--csv would write the trace over sub/../P.SIM, the stimulus file"},
  };
  for (const auto& c : cases) {
    Outcome run;
    run.Files.Put("INC.PRG", CrLf("ld M.0.0\nout M.0.1\n"));
    RunCase({"inputs", "include INC\nEND\n", "at 10ms M.0.0=1\n", {c.Option}, 2, {}, {}}, run);
    EXPECT_EQ(run.Code, 2) << c.Option;
    EXPECT_NE(run.Err.find(c.Error), std::string::npos) << run.Err;
    EXPECT_EQ(run.Files.Contents("P.PRG"), CrLf("include INC\nEND\n"));
    EXPECT_EQ(run.Files.Contents("INC.PRG"), CrLf("ld M.0.0\nout M.0.1\n"));
    EXPECT_EQ(run.Files.Contents("P.SIM"), "at 10ms M.0.0=1\n");
  }
}

// The trace files go beside the program; gtkwave's converter reads the VCD.
TEST(RunFiles, TraceFilesNameTheFirmwareModel) {
  if (!ProgramFound("s51")) GTEST_SKIP() << "s51 not installed";
  Outcome run;
  RunCase({"files under the model", kLatch, "end 20ms\n", {"--vcd", "--svg", "--model=firmware"}, 0, {}, {}},
          run);
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(
      run.Files.Contents("P.VCD").value_or("").find(
          "$comment simulated scans of 10 ms $end\n$comment routines follow the built-in firmware model "
          "(--model=firmware), an assumption, not the logic's firmware $end\n"),
      0u);
  EXPECT_NE(run.Files.Contents("P.SVG").value_or("").find("(20 ms); firmware model (assumed)</text>"),
            std::string::npos);
}

TEST(RunFiles, TraceFilesBesideTheProgram) {
  if (!ProgramFound("s51")) GTEST_SKIP() << "s51 not installed";
  Outcome run;
  RunCase({"files",
           kLatch,
           "at 100ms START=1\nat 200ms START=0\n",
           {"--csv", "--vcd", "--svg", "--watch=START,MOTOR,M.10:2"},
           0,
           {},
           {}},
          run);
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Files.Contents("P.CSV").value_or(""),
            "time_ms,scan,START,MOTOR,M.10:2\n0,0,0,0,0\n100,10,1,1,0\n200,20,0,1,0\n");
  const std::string vcd = run.Files.Contents("P.VCD").value_or("");
  EXPECT_NE(vcd.find("$var wire 16 # M_10_2 $end"), std::string::npos) << vcd;
  EXPECT_NE(vcd.find("#100\n1!\n1\"\n"), std::string::npos) << vcd;
  EXPECT_NE(run.Files.Contents("P.SVG").value_or("").find("<svg"), std::string::npos);
  if (!ProgramFound("vcd2fst")) GTEST_SKIP() << "vcd2fst (package gtkwave) not installed";
  const std::string dir = ::testing::TempDir();
  const std::string vcd_path = dir + "/run_test.vcd", fst_path = dir + "/run_test.fst";
  {
    FILE* f = std::fopen(vcd_path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(vcd.data(), 1, vcd.size(), f);
    std::fclose(f);
  }
  const ChildResult converted = RunChild({"vcd2fst", vcd_path, fst_path}, dir + "/vcd2fst.log", 60);
  EXPECT_EQ(converted.ExitCode, 0);
  FILE* fst = std::fopen(fst_path.c_str(), "rb");
  ASSERT_TRUE(fst) << "vcd2fst wrote nothing";
  std::fclose(fst);
}

}  // namespace
