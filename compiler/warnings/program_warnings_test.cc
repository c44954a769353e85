#include "compiler/warnings/program_warnings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "compiler/driver/command_line.h"
#include "compiler/testing/memory_compile_testing.h"

namespace {

using Lines = std::vector<std::string>;

std::string ReadProgram(const std::string& name) {
  std::ifstream in(std::string(TAVRO_SOURCE_DIR) + "/tests/programs/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// "LINE:COL rule" of each warning, notes as "  note LINE:COL".
Lines Warnings(const std::string& source, const std::string& flags = "/K64") {
  MemoryFileSystem files;
  files.Put("PROG.PRG", source);
  const memory_compile_testing::CompileOutput out =
      memory_compile_testing::CompileInMemory(files, ParseCommandLine(flags + " PROG", false).Options);
  Lines shown;
  for (const Diagnostic& d : out.Diagnostics) {
    shown.push_back(std::to_string(d.Place.Line) + ":" + std::to_string(d.Place.Column) + " " +
                    (d.Level == Severity::kError ? "error " : "") + d.Rule);
    for (const DiagnosticNote& n : d.Notes)
      shown.push_back("  note " + std::to_string(n.Place.Line) + ":" + std::to_string(n.Place.Column));
  }
  return shown;
}

struct Case {
  const char* Mistake;
  const char* Source;
  Lines Warnings;
};

// Each row a mistake programmers make, or a program that must stay quiet.
const Case kCases[] = {
    {"the same coil in two rungs",
     "LD M.0.0\nOUT M.0.1\nLD M.0.2\nOUTNOT M.0.1\nEND\n",
     {"4:8 double-coil", "  note 2:5"}},
    {"a coil through its label and its address",
     "MOTOR = M.0.1\nLD M.0.0\nOUT MOTOR\nLD M.0.2\n= M.0.1\nEND\n",
     {"5:3 double-coil", "  note 3:5"}},
    {"the same coil in two rungs, written in small letters and indented by TAB",
     "LD M.0.1\nout   m.1.0 'a lamp\nLD M.0.2\n  OUT\tM.1.0\nEND\n",
     {"4:7 double-coil", "  note 2:7"}},
    {"SET and RES of one bit are no double coil", "LD M.0.0\nSET M.0.1\nLD M.0.2\nRES M.0.1\nEND\n", {}},
    {"one coil per bit", "LD M.0.0\nOUT M.0.1\nOUT M.0.2\nEND\n", {}},
    {"an operand label never used",
     "SPARE = M.5.5 ' for later\nLD M.0.0\nOUT M.0.1\nEND\n",
     {"1:1 unused-label"}},
    {"a program label no jump uses",
     "LD M.0.0\nOUT M.0.1\nEND\nLOST:\nLD M.0.1\nOUT M.0.2\nRET\n",
     {"4:1 unused-label"}},
    {"a program label written twice, the second never reached",
     "LD M.0.0\nGOTO A\nA:\nOUT M.0.1\nEND\n  A:\nRET\n",
     {"6:3 duplicate-label", "  note 3:1"}},
    {"labels used through @ and GOSUB", "P = M.4\nLD M.0.0\nMOV1 @P M.1\nGOSUB SUB\nEND\nSUB:\nRET\n", {}},
    {"code after END without a label",
     "LD M.0.0\nOUT M.0.1\nEND\nLD M.0.1\nOUT M.0.2\nRET\n",
     {"4:1 unreachable", "  note 3:1"}},
    {"code after RET inside a JMP block reached through JME",
     "LD M.0.0\nGOSUB S\nEND\nS:\nLD M.0.0\nJMP\nRET\nJME\nLD M.0.1\nOUT M.0.2\nRET\n",
     {}},
    {"a timer and a counter on one number",
     "LD M.0.0\nTIM C.3.IN K.10\nLD M.0.1\nCNT C.3.IN M.0.2 K.5\nEND\n",
     {"4:5 counter-reuse", "  note 2:5"}},
    {"two timers on one number",
     "LD M.0.0\nTIM C.3.IN K.10\nLD M.0.1\nTIM C.3.IN K.20\nEND\n",
     {"4:5 counter-reuse", "  note 2:5"}},
    {"'@' before a constant", "LD M.0.0\nMOV1 M.0 @K.5\nEND\n", {"2:10 indirect-constant"}},
    {"'@' before a label of a constant",
     "FIVE = K.5\nLD M.0.0\nMOV1 M.0 @FIVE\nEND\n",
     {"3:10 indirect-constant"}},
    {"MOVASC text in its comment", "LD M.0.0\nMOVASC M.10 ' |hello|\nEND\n", {"2:15 movasc-comment"}},
    {"MOVASC text before the comment", "LD M.0.0\nMOVASC M.10 |hello| ' a greeting\nEND\n", {}},
};

TEST(ProgramWarnings, EachMistakeAndNoneInCleanPrograms) {
  for (const Case& c : kCases) EXPECT_EQ(Warnings(c.Source), c.Warnings) << c.Mistake;
  EXPECT_EQ(Warnings(ReadProgram("02_latch.PRG")), Lines{}) << "02_latch.PRG";
}

// Each warning is looked for on its own: switched off, only its lines go;
// left on alone, only its lines stay (a duplicate label without the unused
// ones, a counter reuse without the double coil, ...).
TEST(ProgramWarnings, EachWarningSwitchedOffOrLeftAlone) {
  for (const Case& c : kCases) {
    for (const WarningRow& w : WarningRows()) {
      Lines without, alone;
      bool ours = false;
      for (const std::string& line : c.Warnings) {
        if (line.rfind("  note", 0) != 0) ours = line.substr(line.find(' ') + 1) == w.Name;
        (ours ? alone : without).push_back(line);
      }
      std::string others = "/K64";
      for (const WarningRow& o : WarningRows())
        if (o.Id != w.Id) others += std::string(" -Wno-") + o.Name;
      EXPECT_EQ(Warnings(c.Source, std::string("/K64 -Wno-") + w.Name), without)
          << c.Mistake << " " << w.Name;
      EXPECT_EQ(Warnings(c.Source, others), alone) << c.Mistake << " " << w.Name;
    }
  }
}

// Two writers of one bit that no scan runs both, because they stand on the
// two sides of one guard, and the programs where that does not hold.
const Case kGuardCases[] = {
    {"the two branches of a GOTO",
     "LD M.0.0\nGOTO ALT\nLD M.0.1\nOUT M.1.0\nLDNOT M.0.0\nGOTO JOIN\nALT:\nLD M.0.2\nOUT M.1.0\nJOIN:\nEND\n",
     {}},
    {"two JMP blocks under LD and LDNOT of one bit",
     "LD M.0.0\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLDNOT M.0.0\nJMP\nLD M.0.2\nOUT M.1.0\nJME\nEND\n",
     {}},
    {"two subroutines called under LD and LDNOT of one bit",
     "LD M.0.0\nGOSUB S1\nLDNOT M.0.0\nGOSUB S2\nEND\nS1:\nLD M.0.1\nOUT M.1.0\nRET\nS2:\nLD M.0.2\nOUT M.1.0\nRET\n",
     {}},
    {"an OUT of another bit between the guard's LD and its JMP",
     "LD M.0.0\nOUT M.2.0\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLDNOT M.0.0\nJMP\nLD M.0.2\nOUT M.1.0\nJME\nEND\n",
     {}},
    {"two timers on one counter in the two JMP blocks",
     "LD M.0.0\nJMP\nLD M.0.1\nTIM C.3.IN K.10\nJME\nLDNOT M.0.0\nJMP\nLD M.0.2\nTIM C.3.IN K.20\nJME\nEND\n",
     {}},
    {"the branches of a GOTO inside a subroutine called once",
     "LD M.0.0\nGOSUB S\nEND\nS:\nLD M.0.5\nGOTO ALT\nLD M.0.1\nOUT M.1.0\nLDNOT M.0.5\nGOTO JOIN\nALT:\n"
     "LD M.0.2\nOUT M.1.0\nJOIN:\nRET\n",
     {}},
    {"two JMP blocks after a JMP around an END",
     "LD M.0.0\nJMP\nEND\nJME\nLD M.0.5\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLDNOT M.0.5\nJMP\nLD M.0.2\nOUT M.1.0\n"
     "JME\nEND\n",
     {}},
    {"the else branch sets the bit before the join's test",
     "LD M.0.0\nGOTO ALT\nLD M.0.1\nOUT M.1.0\nSET M.0.0\nLDNOT M.0.0\nGOTO JOIN\nALT:\nLD M.0.2\nOUT M.1.0\n"
     "JOIN:\nEND\n",
     {"10:5 double-coil", "  note 4:5"}},
    {"an OUT of the bit between the JMP blocks",
     "LD M.0.0\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLD M.0.3\nOUT M.0.0\nLDNOT M.0.0\nJMP\nLD M.0.2\nOUT M.1.0\n"
     "JME\nEND\n",
     {"11:5 double-coil", "  note 4:5"}},
    {"a RES of the bit through its address",
     "LD M.0.0\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLD M.0.3\nRES A.9000H.0\nLDNOT M.0.0\nJMP\nLD M.0.2\n"
     "OUT M.1.0\nJME\nEND\n",
     {"11:5 double-coil", "  note 4:5"}},
    {"a byte write between the JMP blocks",
     "LD M.0.0\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLD M.0.3\nSWAP M.7\nLDNOT M.0.0\nJMP\nLD M.0.2\nOUT M.1.0\n"
     "JME\nEND\n",
     {"11:5 double-coil", "  note 4:5"}},
    {"a firmware routine between the JMP blocks",
     "LD M.0.0\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLD M.0.3\nINC1 M.7\nLDNOT M.0.0\nJMP\nLD M.0.2\nOUT M.1.0\n"
     "JME\nEND\n",
     {"11:5 double-coil", "  note 4:5"}},
    {"a pointer write between the JMP blocks",
     "P = M.8\nLD M.0.0\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLD M.0.3\nSWAP @P\nLDNOT M.0.0\nJMP\nLD M.0.2\n"
     "OUT M.1.0\nJME\nEND\n",
     {"12:5 double-coil", "  note 5:5"}},
    {"the first subroutine writes the bit",
     "LD M.0.0\nGOSUB S1\nLDNOT M.0.0\nGOSUB S2\nEND\nS1:\nLD M.0.1\nOUT M.1.0\nRES M.0.0\nRET\nS2:\n"
     "LD M.0.2\nOUT M.1.0\nRET\n",
     {"13:5 double-coil", "  note 8:5"}},
    {"a subroutine between the JMP blocks calls one that writes the bit",
     "LD M.0.0\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLD M.0.3\nGOSUB S\nLDNOT M.0.0\nJMP\nLD M.0.2\nOUT M.1.0\n"
     "JME\nEND\nS:\nLD M.0.3\nGOSUB T\nRET\nT:\nLD M.0.4\nOUTNOT M.0.0\nRET\n",
     {"11:5 double-coil", "  note 4:5"}},
    {"a subroutine between the JMP blocks calls a firmware routine",
     "LD M.0.0\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLD M.0.3\nGOSUB S\nLDNOT M.0.0\nJMP\nLD M.0.2\nOUT M.1.0\n"
     "JME\nEND\nS:\nLD M.0.3\nINC1 M.7\nRET\n",
     {"11:5 double-coil", "  note 4:5"}},
    {"a GOTO back into the second block after the first ran",
     "LD M.0.0\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLDNOT M.0.0\nJMP\nAGAIN:\nLD M.0.2\nOUT M.1.0\nJME\nLD M.0.3\n"
     "GOTO AGAIN\nEND\n",
     {"10:5 double-coil", "  note 4:5"}},
    {"a guard of two bits",
     "LD M.0.0\nAND M.0.6\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLDNOT M.0.0\nJMP\nLD M.0.2\nOUT M.1.0\nJME\nEND\n",
     {"10:5 double-coil", "  note 5:5"}},
    {"a rung changed after an OUT, before the JMP",
     "LD M.0.0\nOUT M.2.0\nAND M.0.6\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLDNOT M.0.0\nJMP\nLD M.0.2\nOUT M.1.0\nJME\n"
     "END\n",
     {"11:5 double-coil", "  note 6:5"}},
    {"guards with one sense",
     "LD M.0.0\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLD M.0.0\nJMP\nLD M.0.2\nOUT M.1.0\nJME\nEND\n",
     {"9:5 double-coil", "  note 4:5"}},
    {"the branches of a GOTO left under a flag the firmware sets",
     "LD M.0.0\nGOTO ALT\nLD M.0.1\nOUT M.1.0\nLD F.1\nGOTO JOIN\nALT:\nLD M.0.2\nOUT M.1.0\nJOIN:\nEND\n",
     {"9:5 double-coil", "  note 4:5"}},
    {"a clock bit, which changes between its tests",
     "LD T.100\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLDNOT T.100\nJMP\nLD M.0.2\nOUT M.1.0\nJME\nEND\n",
     {"9:5 double-coil", "  note 4:5"}},
    {"the branches inside a subroutine called twice",
     "LD M.0.0\nGOSUB S\nLD M.0.7\nGOSUB S\nEND\nS:\nLD M.0.5\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLDNOT M.0.5\n"
     "JMP\nLD M.0.2\nOUT M.1.0\nJME\nRET\n",
     {"15:5 double-coil", "  note 10:5"}},
    {"the branches inside a GOTO loop",
     "AGAIN:\nLD M.0.5\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLDNOT M.0.5\nJMP\nLD M.0.2\nOUT M.1.0\nJME\nCPL M.0.5\n"
     "LD M.0.3\nGOTO AGAIN\nEND\n",
     {"10:5 double-coil", "  note 5:5"}},
    {"a third writer on the second one's side, noted there",
     "LD M.0.0\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLDNOT M.0.0\nJMP\nLD M.0.2\nOUT M.1.0\nJME\nLDNOT M.0.0\nJMP\n"
     "LD M.0.3\nOUT M.1.0\nJME\nEND\n",
     {"14:5 double-coil", "  note 9:5"}},
    {"a third writer after the join",
     "LD M.0.0\nJMP\nLD M.0.1\nOUT M.1.0\nJME\nLDNOT M.0.0\nJMP\nLD M.0.2\nOUT M.1.0\nJME\nLD M.0.3\n"
     "OUT M.1.0\nEND\n",
     {"12:5 double-coil", "  note 4:5"}},
    {"a timer in a JMP block and one after it",
     "LD M.0.0\nJMP\nLD M.0.1\nTIM C.3.IN K.10\nJME\nLD M.0.2\nTIM C.3.IN K.20\nEND\n",
     {"7:5 counter-reuse", "  note 4:5"}},
};

TEST(ProgramWarnings, OnlyGuardsThatExcludeEachOtherClearADoubleCoil) {
  for (const Case& c : kGuardCases) EXPECT_EQ(Warnings(c.Source), c.Warnings) << c.Mistake;
}

// Twelve JMP blocks on twelve bits open more paths than the analysis keeps,
// so that it forgets the guards they do not all share: the block of the
// fourth bit and a later one under the bit's complement still exclude each
// other, and a writer under no guard still does not.
TEST(ProgramWarnings, GuardsBeyondThePathsKept) {
  std::string blocks;
  for (int bit = 0; bit < 12; ++bit) {
    const std::string out = bit == 3 ? "M.1.0" : "M." + std::to_string(20 + bit) + ".0";
    blocks += "LD M." + std::to_string(4 + bit / 8) + "." + std::to_string(bit % 8) +
              "\nJMP\nLD M.0.1\nOUT " + out + "\nJME\n";
  }
  EXPECT_EQ(Warnings(blocks + "LDNOT M.4.3\nJMP\nLD M.0.2\nOUT M.1.0\nJME\nEND\n"), Lines{});
  EXPECT_EQ(Warnings(blocks + "LD M.0.2\nOUT M.1.0\nEND\n"), (Lines{"62:5 double-coil", "  note 19:5"}));
}

TEST(ProgramWarnings, SwitchedOffOneByOneOrAllAndMadeErrors) {
  const std::string source = "SPARE = M.5.5\nLD M.0.0\nOUT M.0.1\nOUT M.0.1\nEND\n";
  EXPECT_EQ(Warnings(source), (Lines{"4:5 double-coil", "  note 3:5", "1:1 unused-label"}));
  EXPECT_EQ(Warnings(source, "/K64 -Wno-double-coil"), (Lines{"1:1 unused-label"}));
  EXPECT_EQ(Warnings(source, "/K64 -w"), Lines{});
  EXPECT_EQ(Warnings(source, "/K64 -Werror -Wno-unused-label"),
            (Lines{"4:5 error double-coil", "  note 3:5"}));
}

// A warning names the file its statement stands in, an included one too,
// where the two names are as long as each other.
TEST(ProgramWarnings, EachNamesItsFile) {
  MemoryFileSystem files;
  files.Put("PROG.PRG", "MAIN_SPARE = M.5.5\nLD M.0.0\nOUT M.0.1\nINCLUDE PART\nLD M.0.2\nOUT M.0.3\nEND\n");
  files.Put("PART.PRG", "PART_SPARE = M.6.6\nLD M.0.4\nOUT M.0.1\n");
  const auto out =
      memory_compile_testing::CompileInMemory(files, ParseCommandLine("/K64 PROG", false).Options);
  Lines shown;
  for (const Diagnostic& d : out.Diagnostics) {
    shown.push_back(d.Place.File + ":" + std::to_string(d.Place.Line) + " " + d.Rule);
    for (const DiagnosticNote& n : d.Notes)
      shown.push_back("  note " + n.Place.File + ":" + std::to_string(n.Place.Line));
  }
  EXPECT_EQ(shown, (Lines{"PART.PRG:3 double-coil", "  note PROG.PRG:3", "PROG.PRG:1 unused-label",
                          "PART.PRG:1 unused-label"}));
}

// Without -Werror nothing of a warning reaches the error list, the exit code
// or the object file; with it the warning is an error of the compile.
TEST(ProgramWarnings, OnlyWerrorMakesThemCount) {
  const std::string source = "LD M.0.0\nOUT M.0.1\nOUT M.0.1\nEND\n";
  MemoryFileSystem quiet, warned, failed;
  for (MemoryFileSystem* files : {&quiet, &warned, &failed}) files->Put("PROG.PRG", source);
  using memory_compile_testing::CompileInMemory;
  const auto a = CompileInMemory(quiet, ParseCommandLine("/K64 -w PROG", false).Options);
  const auto b = CompileInMemory(warned, ParseCommandLine("/K64 PROG", false).Options);
  const auto e = CompileInMemory(failed, ParseCommandLine("/K64 -Werror PROG", false).Options);
  EXPECT_EQ(b.ExitCode, 0);
  EXPECT_EQ(b.Obj, a.Obj);
  auto without_command_line = [](std::string err) {
    return err.substr(err.find("LINE          ERROR TYPE"));
  };
  EXPECT_EQ(without_command_line(b.Err), without_command_line(a.Err));
  EXPECT_EQ(e.ExitCode, 3);
  EXPECT_TRUE(e.Obj.empty());
  EXPECT_NE(
      e.Err.find(
          "3             double coil: M.0.1 is written by OUT/OUTNOT again, so the earlier rung's result is "
          "lost [-Wdouble-coil]\r\n"),
      std::string::npos)
      << e.Err;
  EXPECT_EQ(e.Err.substr(e.Err.size() - 6), " 1\r\n\r\n");
  ASSERT_EQ(e.Boxes.size(), 1u);
  EXPECT_EQ(e.Boxes[0].Text, "Found N. 1 errors: view error file PROG.ERR");
}

}  // namespace
