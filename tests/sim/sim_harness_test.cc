// What the harness reports when a program does not come back.
#include <gtest/gtest.h>

#include "tests/sim/sim_harness.h"

namespace {

TEST(SimHarness, AProgramThatNeverReturnsIsReportedWithItsDisassembly) {
  const sim::Program p = sim::CompileProgram("HERE:\nLD M.0.0\nGOTO HERE\nEND\n");
  ASSERT_TRUE(p.ok()) << p.Errors;
  const sim::Trial loop{{{sim::Space::kXram, 0x9000, {1}}}};
  const sim::Outcome o = sim::Simulate(sim::SimFirmware("bit_firmware"), p, {}, {loop}, 1);
  EXPECT_NE(o.Error.find("trial 0"), std::string::npos) << o.Error;
  EXPECT_NE(o.Error.find("\n2000  90 90 00  MOV DPTR,#9000H\n"), std::string::npos) << o.Error;
  EXPECT_NE(o.Error.find("LJMP 2000H\n"), std::string::npos) << o.Error;
}

}  // namespace
