// The machine cycles of the opcode table against the simulator's clock:
// each instruction is stepped once and its ticks (12 a cycle) read back.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "compiler/cpu8051/opcode_table.h"
#include "tests/sim/sim_harness.h"

namespace {

TEST(OpcodeCycles, EveryInstructionTakesTheCyclesOfItsRow) {
  std::string commands;
  std::vector<int> opcodes;
  for (int op = 0; op < 256; ++op) {
    if (cpu8051::kOpcodes[op].cycles == 0) continue;  // the reserved opcode
    opcodes.push_back(op);
    commands += "set mem rom 0x100 " + std::to_string(op) + " 0x30 0x45\npc 0x100\nstep\n";
  }
  const sim::SessionText session = sim::RunSession(commands + "quit\n");
  const std::regex stepped(R"(stepped (\d+) ticks)");
  std::vector<int> ticks;
  for (std::sregex_iterator it(session.output.begin(), session.output.end(), stepped), end; it != end; ++it) {
    ticks.push_back(std::stoi((*it)[1].str()));
  }
  ASSERT_EQ(ticks.size(), opcodes.size()) << session.output.substr(0, 2000);
  for (size_t i = 0; i < opcodes.size(); ++i) {
    const cpu8051::OpcodeRow& row = cpu8051::kOpcodes[opcodes[i]];
    EXPECT_EQ(ticks[i], 12 * row.cycles) << row.pattern;
  }
}

}  // namespace
