// The flags of 0x9F10 that a program reads while nothing in the run drives them.
#include "simulator/model_notes.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kFlags = 0x9F10;
const std::string kTail =
    " never run (the logic's firmware drives it; --model=firmware drives it as this project assumes)";

StatementPlace Statement(uint32_t line, const std::string& text, std::vector<OperandWrite> writes = {}) {
  return {"P.PRG", line, 0x2000 + line, 1, text, writes};
}

// A statement that tests bit `bit` of the flag byte, as the compile records it.
StatementPlace Reading(uint32_t line, const std::string& text, int bit) {
  StatementPlace s = Statement(line, text);
  s.Reads = {{kFlags, bit, 1}};
  return s;
}

struct FlagCase {
  const char* Name;
  std::vector<StatementPlace> Statements;
  std::vector<Assignment> Set;  // by the stimulus at 0 ms
  std::vector<std::string> Notes;
};

const FlagCase kCases[] = {
    {"a read flag",
     {Reading(3, "ld F.1  ' always on", 1), Statement(4, "out M.0.0")},
     {},
     {"note: F.1 is never set: its rungs at P.PRG:3" + kTail}},
    {"a flag read through its label",
     {Reading(5, "andnot FIRST", 2)},
     {},
     {"note: F.P is never set: its rungs at P.PRG:5" + kTail}},
    {"the comparison flags, each once",
     {Reading(1, "LD F.<", 3), Reading(2, "or F.>", 5), Reading(3, "ld F.<", 3)},
     {},
     {"note: F.< is never set: its rungs at P.PRG:1, P.PRG:3" + kTail,
      "note: F.> is never set: its rungs at P.PRG:2" + kTail}},
    {"F.0 is 0 with or without a model", {Reading(1, "ld F.0", 0)}, {}, {}},
    {"a flag the program writes",
     {Reading(1, "ld F.=", 4), Statement(2, "out F.=", {{kFlags, 4, 1}})},
     {},
     {}},
    {"a flag written as a byte",
     {Reading(1, "ld F.C", 6), Statement(2, "mov1 A.9F10H M.0", {{kFlags, -1, 1}})},
     {},
     {}},
    {"a flag the stimulus sets", {Reading(1, "ld F.E", 7)}, {{{"F.E", kFlags, 7, 1}, 1}}, {}},
    {"many readers",
     {Reading(1, "ld F.1", 1), Reading(2, "ld F.1", 1), Reading(3, "ld F.1", 1), Reading(4, "ld F.1", 1),
      Reading(5, "ld F.1", 1), Reading(6, "ld F.1", 1)},
     {},
     {"note: F.1 is never set: its rungs at P.PRG:1, P.PRG:2, P.PRG:3, P.PRG:4 and 2 more" + kTail}},
    {"a byte read is no test of a flag", {Reading(1, "mov1 M.0 A.9F10H", -1)}, {}, {}},
};

TEST(UndrivenFlagNotes, NameEachReadFlagThatNothingDrives) {
  for (const FlagCase& c : kCases) {
    CompiledProgram program;
    program.Statements = c.Statements;
    Stimulus stimulus;
    stimulus.At_.push_back({0, c.Set});
    EXPECT_EQ(UndrivenFlagNotes(program, stimulus, {}), c.Notes) << c.Name;
  }
}

TEST(UndrivenFlagNotes, AForceDrivesAFlag) {
  CompiledProgram program;
  program.Statements = {Reading(1, "ld F.1", 1)};
  EXPECT_TRUE(UndrivenFlagNotes(program, {}, {{{"F.1", kFlags, 1, 1}, 1}}).empty());
}

}  // namespace
