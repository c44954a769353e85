// Jumps, calls and SFR as the logic runs them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/sim/sim_harness.h"

namespace {

using sim::Bit;
using sim::Pack;
using sim::TruthCase;

const TruthCase kCases[] = {
    {"JMP skips to its JME exactly when the rung is true",
     "LD M.0.0\nJMP\nLD M.0.1\nOUT M.1.0\nSET M.1.1\nJME\nLD M.0.2\nOUT M.1.2\nEND\n",
     {"M.0.0", "M.0.1", "M.0.2", "M.1.0", "M.1.1"},
     {"M.1.0", "M.1.1", "M.1.2"},
     [](uint32_t x) {
       bool a = Bit(x, 0), b = Bit(x, 1), c = Bit(x, 2), p0 = Bit(x, 3), p1 = Bit(x, 4);
       return a ? Pack({p0, p1, c}) : Pack({b, p1 || b, c});
     }},
    {"GOTO forward",
     "LD M.0.0\nGOTO AHEAD\nLD M.0.1\nOUT M.1.0\nAHEAD:\nLD M.0.2\nOUT M.1.1\nEND\n",
     {"M.0.0", "M.0.1", "M.0.2", "M.1.0"},
     {"M.1.0", "M.1.1"},
     [](uint32_t x) {
       return Pack({Bit(x, 0) ? Bit(x, 3) : Bit(x, 1), Bit(x, 2)});
     }},
    {"GOTO backward runs the loop body twice",
     "BACK:\nLD M.0.1\nCPL M.1.0\nLD M.1.1\nGOTO DONE\nLD M.0.0\nSET M.1.1\nGOTO BACK\n"
     "DONE:\nLD M.0.2\nOUT M.1.2\nEND\n",
     {"M.0.0", "M.0.1", "M.0.2", "M.1.0"},
     {"M.1.0", "M.1.1", "M.1.2"},
     [](uint32_t x) {
       bool a = Bit(x, 0), b = Bit(x, 1), p0 = Bit(x, 3);
       return Pack({a ? p0 : p0 != b, a, Bit(x, 2)});
     }},
    {"GOSUB returns to the next statement, also from a nested call",
     "LD M.0.0\nGOSUB SUB1\nLD M.0.1\nOUT M.1.1\nEND\n"
     "SUB1:\nLD M.0.2\nOUT M.1.0\nGOSUB SUB2\nRET\n"
     "SUB2:\nLD M.0.1\nOUTNOT M.1.2\nRET\n",
     {"M.0.0", "M.0.1", "M.0.2", "M.1.0", "M.1.2"},
     {"M.1.0", "M.1.1", "M.1.2"},
     [](uint32_t x) {
       bool a = Bit(x, 0), b = Bit(x, 1), c = Bit(x, 2), p0 = Bit(x, 3), p2 = Bit(x, 4);
       return Pack({a ? c : p0, b, a && c ? !b : p2});
     }},
};

TEST(FlowSimulation, TruthTables) {
  const sim::Firmware firmware = sim::SimFirmware("bit_firmware");
  for (const TruthCase& row : kCases) {
    sim::Program program = sim::CompileProgram(row.Source);
    ASSERT_TRUE(program.ok()) << row.Name << "\n" << program.Errors;
    EXPECT_EQ(sim::CheckTruthTable(firmware, program, row.Inputs, row.Outputs, row.Expected), "") << row.Name;
  }
}

// The firmware's SFR stand-in adds one to the byte DPTR points at.
TEST(FlowSimulation, SfrCallsTheRoutineWithDptrOnTheByte) {
  const sim::Firmware firmware = sim::SimFirmware("bit_firmware");
  const char* source = "LD M.0.0\nSFR M.5\nLD M.0.1\nSFR @M.6\nEND\n";
  for (const char* flags : {"", "/E"}) {
    sim::Program program = sim::CompileProgram(source, flags);
    ASSERT_TRUE(program.ok()) << program.Errors;
    std::vector<sim::Trial> trials;
    for (uint8_t rungs = 0; rungs < 4; ++rungs) {
      // M.6/M.7 point at M.8.
      trials.push_back(
          {{{sim::Space::kXram, 0x9000, {rungs}}, {sim::Space::kXram, 0x9005, {10, 0x08, 0x90, 20}}}});
    }
    sim::Outcome outcome = sim::Simulate(firmware, program, {{sim::Space::kXram, 0x9005, 4}}, trials);
    ASSERT_EQ(outcome.Error, "") << flags;
    for (uint8_t rungs = 0; rungs < 4; ++rungs) {
      std::vector<uint8_t> want{static_cast<uint8_t>(10 + (rungs & 1)), 0x08, 0x90,
                                static_cast<uint8_t>(20 + (rungs >> 1))};
      EXPECT_EQ(outcome.After[rungs], want) << flags << " rungs " << int{rungs};
    }
  }
}

}  // namespace
