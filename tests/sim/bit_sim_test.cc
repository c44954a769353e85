// Bit logic and outputs as the logic runs them: each program runs for every
// combination of its input bits and its outputs are compared with the rule.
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
    {"every combining instruction and output",
     "LD M.0.0\nAND H.2.5\nOUT M.1.0\n"
     "LD M.0.0\nANDNOT H.2.5\nOUT M.1.1\n"
     "LD M.0.0\nOR H.2.5\nOUT M.1.2\n"
     "LD M.0.0\nORNOT H.2.5\nOUT M.1.3\n"
     "LDNOT M.0.0\nAND M.0.1\nOUT M.1.4\n"
     "LD M.0.1\nOUTNOT M.1.5\n"
     "LD M.0.0\nLD M.0.1\nORLD\nOUT M.1.6\n"
     "LD M.0.0\nLD H.2.5\nANDLD\nOUT M.1.7\n"
     "END\n",
     {"M.0.0", "H.2.5", "M.0.1"},
     {"M.1.0", "M.1.1", "M.1.2", "M.1.3", "M.1.4", "M.1.5", "M.1.6", "M.1.7"},
     [](uint32_t x) {
       bool a = Bit(x, 0), b = Bit(x, 1), c = Bit(x, 2);
       return Pack({a && b, a && !b, a || b, a || !b, !a && c, !c, a || c, a && b});
     }},
    {"eight values deep",
     "LD M.0.0\nLDNOT M.0.1\nLD H.0.2\nLD M.0.3\nLDNOT H.0.4\nLD M.0.5\nLD H.1.6\nLD M.0.7\n"
     "ANDLD\nORLD\nANDLD\nORLD\nANDLD\nORLD\nANDLD\nOUT M.2.0\n"
     "LD M.0.0\nAND M.0.1\nLD H.0.2\nORNOT M.0.3\nLD H.0.4\nANDNOT M.0.5\nORLD\nANDLD\nOUT M.2.1\n"
     "END\n",
     {"M.0.0", "M.0.1", "H.0.2", "M.0.3", "H.0.4", "M.0.5", "H.1.6", "M.0.7"},
     {"M.2.0", "M.2.1"},
     [](uint32_t x) {
       auto i = [x](int n) { return Bit(x, n); };
       bool v = i(6) && i(7);
       v = i(5) || v;
       v = !i(4) && v;
       v = i(3) || v;
       v = i(2) && v;
       v = !i(1) || v;
       v = i(0) && v;
       bool w = (i(0) && i(1)) && ((i(2) || !i(3)) || (i(4) && !i(5)));
       return Pack({v, w});
     }},
    {"SET, RES and CPL on a fetched and on a cached byte",
     "LD M.0.0\nSET M.1.1\nRES M.1.2\nCPL M.1.3\n"
     "LD M.1.4\nSET M.1.5\nRES M.1.6\nCPL M.1.7\n"
     "END\n",
     {"M.0.0", "M.1.1", "M.1.2", "M.1.3", "M.1.4", "M.1.5", "M.1.6", "M.1.7"},
     {"M.1.0", "M.1.1", "M.1.2", "M.1.3", "M.1.4", "M.1.5", "M.1.6", "M.1.7"},
     [](uint32_t x) {
       auto i = [x](int n) { return Bit(x, n); };
       bool r = i(0), r2 = i(4);
       return Pack({false, i(1) || r, i(2) && !r, i(3) != r, r2, i(5) || r2, i(6) && !r2, i(7) != r2});
     }},
    {"rungs sharing one byte",
     "LD M.0.0\nOUT M.0.1\nLD M.0.1\nAND M.0.2\nOUT M.0.3\n"
     "LDNOT M.0.3\nAND M.0.2\nSET M.0.4\nLD M.0.4\nOUTNOT M.0.5\n"
     "END\n",
     {"M.0.0", "M.0.1", "M.0.2", "M.0.3", "M.0.4"},
     {"M.0.0", "M.0.1", "M.0.2", "M.0.3", "M.0.4", "M.0.5"},
     [](uint32_t x) {
       bool a = Bit(x, 0), c = Bit(x, 2), p4 = Bit(x, 4);
       bool m4 = p4 || (c && !a);
       return Pack({a, a, c, a && c, m4, !m4});
     }},
    {"an uncached SET before an output to the same byte",
     "LD M.0.0\nSET M.1.0\nOUT M.1.1\nLD M.1.0\nOUTNOT M.1.2\nEND\n",
     {"M.0.0", "M.1.0", "M.1.7"},
     {"M.1.0", "M.1.1", "M.1.2", "M.1.7"},
     [](uint32_t x) {
       bool a = Bit(x, 0), m0 = Bit(x, 1) || a;
       return Pack({m0, a, !m0, Bit(x, 2)});
     }},
};

TEST(BitSimulation, TruthTables) {
  const sim::Firmware firmware = sim::SimFirmware("bit_firmware");
  for (const TruthCase& row : kCases) {
    sim::Program program = sim::CompileProgram(row.Source);
    ASSERT_TRUE(program.ok()) << row.Name << "\n" << program.Errors;
    EXPECT_EQ(sim::CheckTruthTable(firmware, program, row.Inputs, row.Outputs, row.Expected), "") << row.Name;
  }
}

// simulate, scan by scan on its own stand-in, computes the same bits.
TEST(BitSimulation, TheSameTruthTablesScanByScan) {
  for (const TruthCase& row : kCases) {
    EXPECT_EQ(sim::CheckTruthTableScanByScan(row.Source, row.Inputs, row.Outputs, row.Expected), "")
        << row.Name;
  }
}

}  // namespace
