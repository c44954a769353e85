#include "compiler/warnings/guard_flow.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "compiler/driver/command_line.h"
#include "compiler/testing/memory_compile_testing.h"

namespace {

// Random programs of rungs, GOTOs (also back), JMP blocks and subroutine
// calls over six bits, run scan by scan here for every start value of the bits: a double
// coil that one scan runs both sides of must be reported, whatever the
// analysis concludes about the guards.
struct Op {
  enum Kind { kLd, kLdnot, kOut, kSet, kRes, kGoto, kGosub, kJmp, kJme, kLabel, kEnd };
  Kind Kind_ = kLd;
  int Bit = 0;     // M.0.Bit
  int Label = -1;  // kGoto, kGosub, kLabel: L0, L1, ...; S0, S1, ... from kSubroutine on
  uint32_t Line = 0;
};
constexpr int kBits = 6, kSubroutine = 100;

class Programs {
 public:
  explicit Programs(uint32_t seed) : Random(seed) {}

  std::vector<Op> Next() {
    std::vector<Op> ops;
    const int subroutines = Pick(3);
    Unit(ops, -1, subroutines);
    for (int s = 0; s < subroutines; ++s) {
      ops.push_back({Op::kLabel, 0, kSubroutine + s});
      Unit(ops, s, subroutines);
    }
    return ops;
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Random); }

  // A rung that writes: mostly an OUT of a coil bit, sometimes a write of a
  // guard bit.
  void Rung(std::vector<Op>& ops) {
    ops.push_back({Pick(2) ? Op::kLd : Op::kLdnot, Pick(kBits)});
    const int bit = Pick(5) == 0 ? Pick(2) : 4 + Pick(2);
    const Op::Kind kinds[] = {Op::kOut, Op::kOut, Op::kOut, Op::kSet, Op::kRes};
    ops.push_back({kinds[Pick(5)], bit});
  }

  // Two branches on one guard bit: through GOTOs, or as two JMP blocks.
  void Branches(std::vector<Op>& ops) {
    const int guard = Pick(2);
    const bool first_inverted = Pick(2), second_inverted = Pick(4) ? !first_inverted : first_inverted;
    const Op::Kind first = first_inverted ? Op::kLdnot : Op::kLd,
                   second = second_inverted ? Op::kLdnot : Op::kLd;
    if (Pick(2)) {
      const int other = Labels++, join = Labels++;
      ops.push_back({first, guard});
      ops.push_back({Op::kGoto, 0, other});
      for (int n = 1 + Pick(2); n > 0; --n) Rung(ops);
      ops.push_back({second, guard});
      ops.push_back({Op::kGoto, 0, join});
      ops.push_back({Op::kLabel, 0, other});
      for (int n = 1 + Pick(2); n > 0; --n) Rung(ops);
      ops.push_back({Op::kLabel, 0, join});
    } else {
      for (const Op::Kind test : {first, second}) {
        ops.push_back({test, guard});
        ops.push_back({Op::kJmp});
        for (int n = 1 + Pick(2); n > 0; --n) Rung(ops);
        ops.push_back({Op::kJme});
      }
    }
  }

  // The rungs of the main program (self -1) or of subroutine `self`, which
  // calls only later subroutines, so that every scan ends.
  void Unit(std::vector<Op>& ops, int self, int subroutines) {
    std::vector<int> ahead, behind;  // labels jumped to and not yet placed; labels placed
    for (int parts = 2 + Pick(5); parts > 0; --parts) {
      while (!ahead.empty() && Pick(2) == 0) {
        ops.push_back({Op::kLabel, 0, ahead.back()});
        ahead.pop_back();
      }
      if (Pick(6) == 0) {
        behind.push_back(Labels++);
        ops.push_back({Op::kLabel, 0, behind.back()});
      }
      switch (Pick(behind.empty() ? 5 : 6)) {
        case 5:  // a loop
          ops.push_back({Pick(2) ? Op::kLd : Op::kLdnot, Pick(kBits)});
          ops.push_back({Op::kGoto, 0, behind[Pick(static_cast<int>(behind.size()))]});
          break;
        case 0:
        case 1: Branches(ops); break;
        case 2:
          ops.push_back({Pick(2) ? Op::kLd : Op::kLdnot, Pick(2)});
          ahead.push_back(Labels++);
          ops.push_back({Op::kGoto, 0, ahead.back()});
          break;
        case 3:
          if (self + 1 < subroutines) {
            ops.push_back({Pick(2) ? Op::kLd : Op::kLdnot, Pick(2)});
            ops.push_back({Op::kGosub, 0, kSubroutine + self + 1 + Pick(subroutines - self - 1)});
            break;
          }
          [[fallthrough]];
        default: Rung(ops); break;
      }
    }
    for (int label : ahead) ops.push_back({Op::kLabel, 0, label});
    ops.push_back({Op::kEnd});
  }

  std::mt19937 Random;
  int Labels = 0;
};

std::string LabelName(int label) {
  return label >= kSubroutine ? "S" + std::to_string(label - kSubroutine) : "L" + std::to_string(label);
}

std::string SourceOf(std::vector<Op>& ops) {
  static const char* const kWords[] = {"LD",    "LDNOT", "OUT", "SET", "RES", "GOTO",
                                       "GOSUB", "JMP",   "JME", "",    "END"};
  std::string source;
  for (size_t i = 0; i < ops.size(); ++i) {
    Op& op = ops[i];
    op.Line = static_cast<uint32_t>(i + 1);
    if (op.Kind_ == Op::kLabel) source += LabelName(op.Label) + ":";
    else source += kWords[op.Kind_];
    if (op.Kind_ <= Op::kRes) source += " M.0." + std::to_string(op.Bit);
    if (op.Kind_ == Op::kGoto || op.Kind_ == Op::kGosub) source += " " + LabelName(op.Label);
    source += "\n";
  }
  return source;
}

// The lines of the OUTs that one scan runs from the bits' start values.
std::set<uint32_t> Scan(const std::vector<Op>& ops, std::array<bool, kBits> bits) {
  std::map<int, size_t> label_at;
  std::vector<size_t> block_end(ops.size());
  for (size_t i = 0, open = 0; i < ops.size(); ++i) {
    if (ops[i].Kind_ == Op::kLabel) label_at.try_emplace(ops[i].Label, i);
    if (ops[i].Kind_ == Op::kJmp) open = i;
    if (ops[i].Kind_ == Op::kJme) block_end[open] = i;
  }
  std::set<uint32_t> ran;
  std::vector<size_t> returns;
  bool c = false;
  // A scan caught in a loop runs until the logic's watchdog: what it ran
  // until then is enough.
  for (size_t at = 0, steps = 0; at < ops.size() && steps < 2000; ++steps) {
    const Op& op = ops[at++];
    switch (op.Kind_) {
      case Op::kLd: c = bits[op.Bit]; break;
      case Op::kLdnot: c = !bits[op.Bit]; break;
      case Op::kOut:
        bits[op.Bit] = c;
        ran.insert(op.Line);
        break;
      case Op::kSet: bits[op.Bit] = bits[op.Bit] || c; break;
      case Op::kRes: bits[op.Bit] = bits[op.Bit] && !c; break;
      case Op::kGoto:
        if (c) at = label_at.at(op.Label);
        break;
      case Op::kGosub:
        if (c) returns.push_back(std::exchange(at, label_at.at(op.Label)));
        break;
      case Op::kJmp:
        if (c) at = block_end[at - 1];
        break;
      case Op::kEnd:
        if (returns.empty()) return ran;
        at = returns.back();
        returns.pop_back();
        break;
      default: break;
    }
  }
  return ran;
}

TEST(GuardFlow, NoDoubleCoilThatAScanRunsIsCleared) {
  Programs programs(20261231);
  int cleared = 0;
  for (int n = 0; n < 400; ++n) {
    std::vector<Op> ops = programs.Next();
    const std::string source = SourceOf(ops);
    MemoryFileSystem files;
    files.Put("PROG.PRG", source);
    const memory_compile_testing::CompileOutput out =
        memory_compile_testing::CompileInMemory(files, ParseCommandLine("/K64 PROG", false).Options);
    std::set<uint32_t> warned;
    for (const Diagnostic& d : out.Diagnostics) {
      ASSERT_NE(d.Level, Severity::kError) << d.Text << "\n" << source;
      if (d.Rule == "double-coil") warned.insert(d.Place.Line);
    }
    std::set<std::pair<uint32_t, uint32_t>> together;
    for (int start = 0; start < 1 << kBits; ++start) {
      std::array<bool, kBits> bits{};
      for (int b = 0; b < kBits; ++b) bits[b] = (start >> b) & 1;
      const std::set<uint32_t> ran = Scan(ops, bits);
      for (uint32_t a : ran)
        for (uint32_t b : ran) together.insert({a, b});
    }
    std::map<int, std::vector<uint32_t>> writers;
    for (const Op& op : ops)
      if (op.Kind_ == Op::kOut) writers[op.Bit].push_back(op.Line);
    for (const auto& [bit, lines] : writers) {
      for (size_t k = 1; k < lines.size(); ++k) {
        bool both = false;
        for (size_t j = 0; j < k; ++j) both = both || together.count({lines[j], lines[k]});
        if (both) EXPECT_TRUE(warned.count(lines[k])) << "line " << lines[k] << " of\n" << source;
        cleared += !warned.count(lines[k]);
      }
    }
  }
  EXPECT_GT(cleared, 0) << "no program had writers on the two sides of a guard";
}

}  // namespace
