#include "compiler/cpu8051/opcode_table.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace cpu8051 {
namespace {

// Independent of this table: the simulator s51 steps each instruction once
// and says how many clock ticks (12 a machine cycle) it took.
TEST(OpcodeTable, EveryInstructionTakesTheCyclesOfItsRowInTheSimulator) {
  if (std::system("command -v s51 >/dev/null") != 0) GTEST_SKIP() << "s51 missing";
  std::string pattern = (std::filesystem::temp_directory_path() / "tavro-s51-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const std::filesystem::path dir = pattern;
  std::ofstream commands(dir / "commands.txt");
  std::vector<int> stepped_opcodes;
  for (int op = 0; op < 256; ++op) {
    if (kOpcodes[op].Cycles == 0) continue;  // the reserved opcode
    stepped_opcodes.push_back(op);
    commands << "set mem rom 0x100 " << op << " 0x30 0x45\npc 0x100\nstep\n";
  }
  commands << "quit\n";
  commands.close();
  const std::string run =
      "cd '" + dir.string() + "' && timeout 60 s51 -t 8051 -C commands.txt </dev/null >output.txt 2>&1";
  std::system(run.c_str());
  std::ifstream in(dir / "output.txt");
  std::ostringstream output;
  output << in.rdbuf();
  std::filesystem::remove_all(dir);
  const std::string text = output.str();
  const std::regex stepped(R"(stepped (\d+) ticks)");
  std::vector<int> ticks;
  for (std::sregex_iterator it(text.begin(), text.end(), stepped), end; it != end; ++it) {
    ticks.push_back(std::stoi((*it)[1].str()));
  }
  ASSERT_EQ(ticks.size(), stepped_opcodes.size()) << text.substr(0, 2000);
  for (size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i], 12 * kOpcodes[stepped_opcodes[i]].Cycles) << kOpcodes[stepped_opcodes[i]].Pattern;
  }
}

}  // namespace
}  // namespace cpu8051
