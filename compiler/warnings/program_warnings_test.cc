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

TEST(ProgramWarnings, SwitchedOffOneByOneOrAllAndMadeErrors) {
  const std::string source = "SPARE = M.5.5\nLD M.0.0\nOUT M.0.1\nOUT M.0.1\nEND\n";
  EXPECT_EQ(Warnings(source), (Lines{"4:5 double-coil", "  note 3:5", "1:1 unused-label"}));
  EXPECT_EQ(Warnings(source, "/K64 -Wno-double-coil"), (Lines{"1:1 unused-label"}));
  EXPECT_EQ(Warnings(source, "/K64 -w"), Lines{});
  EXPECT_EQ(Warnings(source, "/K64 -Werror -Wno-unused-label"),
            (Lines{"4:5 error double-coil", "  note 3:5"}));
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
