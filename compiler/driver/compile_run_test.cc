#include "compiler/driver/compile_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "compiler/code/statement_code.h"
#include "compiler/diagnostics/diagnostic_text.h"
#include "compiler/driver/command_line.h"
#include "compiler/output/error_list.h"
#include "compiler/statements/password.h"
#include "compiler/statements/scramble_text.h"
#include "compiler/testing/memory_compile_testing.h"
#include "platform/file_system.h"
#include "platform/memory_file_system.h"
#include "platform/progress_window.h"
#include "platform/working_directory.h"

namespace {

using Lines = std::vector<std::string>;
using Op = MemoryFileSystem::Operation;

// Reports Closed once it has been pumped `CloseAfter` times, or polled
// `CloseAfterPolls` times (never if < 0).
class FakeWindow : public ProgressWindow {
 public:
  void SetLine(int line, const std::string& text) override {
    Lines_.push_back(std::to_string(line) + ":" + text);
  }
  void Pump() override { ++Pumps; }
  void Poll() override { ++Polls; }
  bool Closed() const override {
    return (CloseAfter >= 0 && Pumps >= CloseAfter) || (CloseAfterPolls >= 0 && Polls >= CloseAfterPolls);
  }
  void Linger(int ms) override { Lines_.push_back("linger " + std::to_string(ms)); }
  Lines Lines_;
  int Pumps = 0;
  int Polls = 0;
  int CloseAfter = -1;
  int CloseAfterPolls = -1;
};

const char* const kHeading =
    "--------------------------------------------------------------------------------\r\n"
    "Morvel (R) - TAVRO Win32 Compiler release 6.0\r\n"
    "\r\n"
    "ERROR LIST - Program: PROG\r\n"
    "\r\n"
    "DATE 03-07-2026   TIME 09:05:04\r\n"
    "\r\n"
    "Compiler command line: COMPILE /K64 PROG\r\n"
    "\r\n"
    "\r\n"
    "LINE          ERROR TYPE\r\n"
    "--------------------------------------------------------------------------------\r\n";

struct Harness {
  MemoryFileSystem Files;
  FakeWindow Window;
  Lines Boxes;   // "caption|text"
  Lines Echoes;  // "file:line: text"

  int Compile(const std::string& tail) {
    ParsedCommandLine parsed = ParseCommandLine(tail, false);
    EXPECT_FALSE(parsed.UsageError) << tail;
    return Compile(parsed.Options);
  }
  int Compile(const CompileOptions& options, const std::function<void(CompileEnvironment&)>& adjust = {}) {
    memory_compile_testing::CompileOutput out =
        memory_compile_testing::CompileInMemory(Files, options, &Window, adjust);
    for (const auto& box : out.Boxes) Boxes.push_back(box.Caption + "|" + box.Text);
    for (const auto& e : out.Echoes) Echoes.push_back(e.File + ":" + std::to_string(e.Line) + ": " + e.Text);
    return out.ExitCode;
  }
  std::string File(const std::string& name) const { return Files.Contents(name).value_or("<none>"); }
  // The lines of the error list between its heading and the statistics.
  Lines ErrorLines() const {
    std::string err = File("PROG.ERR");
    Lines lines;
    const std::string heading_end = "LINE          ERROR TYPE\r\n" + std::string(80, '-') + "\r\n";
    size_t at = err.find(heading_end);
    if (at == std::string::npos) return {"<no heading>"};
    at += heading_end.size();
    for (;;) {
      size_t end = err.find("\r\n", at);
      if (end == std::string::npos) break;
      std::string line = err.substr(at, end - at);
      if (line == std::string(80, '-')) break;
      lines.push_back(line);
      at = end + 2;
    }
    return lines;
  }
  std::vector<uint8_t> Object() const {
    std::string obj = File("PROG.OBJ");
    return std::vector<uint8_t>(obj.begin(), obj.end());
  }
  bool NoTemporaries() const {
    for (const auto& [path, contents] : Files.Files())
      if (path.find(TemporaryNameFor("")) != std::string::npos) return false;
    return true;
  }
};

std::string Hex(const std::vector<uint8_t>& image, size_t at, size_t n) {
  StatementCode code;
  for (size_t i = 0; i < n && at + i < image.size(); ++i) code.Byte(image[at + i]);
  return code.Hex();
}

std::string Statistics(int steps, int errors, int operand_labels = 0, int program_labels = 0) {
  return "--------------------------------------------------------------------------------\r\n"
         "\r\n\r\n"
         "NO COUNTER USED\r\nNO IMPULSE USED\r\nNO SLAVE ADDRESSED\r\n\r\n"
         "TEXT BYTES USED........... 0%\r\nTOTAL OBJECT BYTES USED... 0%\r\n\r\n"
         "TOTAL OPERAND LABEL....... " +
         std::to_string(operand_labels) +
         "\r\n"
         "TOTAL GOTO/GOSUB LABEL.... " +
         std::to_string(program_labels) +
         "\r\n\r\n"
         "COMPILED INSTRUCTIONS..... " +
         std::to_string(steps) +
         "\r\n\r\n"
         "TOTAL ERRORS.............. " +
         std::to_string(errors) + "\r\n\r\n";
}

TEST(NumberColumn, PadsToTheNextMultipleOfFourteen) {
  EXPECT_EQ(NumberColumn(1), "1" + std::string(13, ' '));
  EXPECT_EQ(NumberColumn(12), "12" + std::string(12, ' '));
  EXPECT_EQ(NumberColumn(4294967295u), "4294967295" + std::string(4, ' '));
}

TEST(RunCompile, ErrorListByteForByteWithAnIncludedFile) {
  Harness h;
  h.Files.Put("PROG.PRG", "' main\r\nBAD1\r\nINCLUDE PART2  ' the rest\r\nBAD3\r\n");
  h.Files.Put("PART2.PRG", "' part\r\nBAD2 X\r\nALSOBAD\r\n");
  EXPECT_EQ(h.Compile("/K64 PROG"), kCompileFailed);
  EXPECT_EQ(h.File("PROG.ERR"), std::string(kHeading) +
                                    "2             Instruction not valid\r\n"
                                    "3             INCLUDE FILE: PART2\r\n"
                                    "2             > Instruction not valid\r\n"
                                    "3             > Instruction not valid\r\n"
                                    "4             Instruction not valid\r\n"
                                    "4             Missing instruction END program\r\n" +
                                    Statistics(0, 5));
  EXPECT_EQ(h.Echoes, (Lines{"PROG.PRG:2: Instruction not valid", "PART2.PRG:2: Instruction not valid",
                             "PART2.PRG:3: Instruction not valid", "PROG.PRG:4: Instruction not valid",
                             "PROG.PRG:4: Missing instruction END program"}));
  EXPECT_EQ(h.Boxes, Lines{"Error|Found N. 5 errors: view error file PROG.ERR"});
  EXPECT_FALSE(h.Files.Has("PROG.OBJ"));
  EXPECT_FALSE(h.Files.Has("PROG.LBL"));
}

// Once the run works in the program's folder, its files are opened by their
// last part, and the echo names them from where the compiler was started.
TEST(RunCompile, FilesOpenedInTheProgramsFolder) {
  Harness h;
  h.Files.Put("PROG.PRG", "BAD\r\nINCLUDE PART\r\nEND\r\n");
  h.Files.Put("part.prg", "BAD\r\n");
  CompileOptions o = ParseCommandLine("/K64 sub/PROG", true).Options;
  EXPECT_EQ(h.Compile(o,
                      [](CompileEnvironment& env) {
                        env.MessageBox_ = [](const std::string&, const std::string&) {};
                        env.ProgramPath = "PROG";
                        env.DisplayFolder = "sub/";
                      }),
            kCompileFailed);
  EXPECT_EQ(h.Echoes,
            (Lines{"sub/PROG.PRG:1: Instruction not valid", "sub/part.prg:1: Instruction not valid"}));
  EXPECT_NE(h.File("PROG.ERR").find("ERROR LIST - Program: sub/PROG\r\n"), std::string::npos);
  EXPECT_EQ(h.Boxes, Lines{});
}

// Errors found at the end of the source keep their place in the list (the
// main file's last line) but are reported at the line, file and word that
// hold the fault; errors of a statement at its first word.
TEST(RunCompile, EndOfSourceErrorsReportedWhereTheFaultIs) {
  MemoryFileSystem files;
  files.Put("PROG.PRG", "LD M.0.0\r\nINCLUDE PARTLIST1\r\n  bad\r\nEND\r\n");
  files.Put("partlist1.prg", "LD M.0.0\r\n  GOTO  NOWHERE\r\n\tJMP\r\n");
  CompileOptions o = ParseCommandLine("/K64 sub/PROG", true).Options;
  memory_compile_testing::CompileOutput out =
      memory_compile_testing::CompileInMemory(files, o, nullptr, [](CompileEnvironment& env) {
        env.ProgramPath = "PROG";
        env.DisplayFolder = "sub/";
      });
  EXPECT_EQ(out.ExitCode, kCompileFailed);
  Lines reported;
  for (const auto& e : out.Echoes)
    reported.push_back(e.File + ":" + std::to_string(e.Line) + ":" + std::to_string(e.Column) + ": " +
                       e.Text);
  // The list cuts the file's name to 8 characters; the report shows it whole.
  EXPECT_EQ(reported,
            (Lines{"sub/PROG.PRG:3:3: Instruction not valid",
                   "sub/partlist1.prg:3:2: JMP at line 3 FILE: PARTLIST1 not closed by JME",
                   "sub/partlist1.prg:2:9: Label not found for GOTO/GOSUB at line 2 FILE: PARTLIST1"}));
  const std::string err = files.Contents("PROG.ERR").value_or("");
  EXPECT_NE(err.find("3             Instruction not valid\r\n"
                     "4             JMP at line 3 FILE: PARTLIST1 not closed by JME\r\n"
                     "4             Label not found for GOTO/GOSUB at line 2 FILE: PARTLIST\r\n"),
            std::string::npos)
      << err;
}

// An operand label declared again is reported there, with a note at its
// first declaration, in whichever file each stands; the list shows no note.
TEST(RunCompile, LabelDeclaredAgainNotesTheFirstDeclaration) {
  struct Case {
    const char* Main;
    const char* Part;
    Lines Reported;  // "file:line:col: level: text"
    const char* Listed;
  };
  const Case cases[] = {
      {"SPEED = M.10\r\n  SPEED = M.11\r\nEND\r\n",
       "",
       {"sub/PROG.PRG:2:3: error: Label SPEED already defined",
        "sub/PROG.PRG:1:1: note: first declared here"},
       "2             Label SPEED already defined\r\n"},
      {"INCLUDE PART\r\nSPEED = M.11\r\nEND\r\n",
       "LD M.0.0\r\n\tSPEED = M.10\r\n",
       {"sub/PROG.PRG:2:1: error: Label SPEED already defined",
        "sub/part.prg:2:2: note: first declared here"},
       "2             Label SPEED already defined\r\n"},
      {"SPEED = M.10\r\nINCLUDE PART\r\nEND\r\n",
       "SPEED = M.11\r\n",
       {"sub/part.prg:1:1: error: Label SPEED already defined",
        "sub/PROG.PRG:1:1: note: first declared here"},
       "2             INCLUDE FILE: PART\r\n1             > Label SPEED already defined\r\n"},
  };
  for (const Case& t : cases) {
    MemoryFileSystem files;
    files.Put("PROG.PRG", t.Main);
    files.Put("part.prg", t.Part);
    CompileOptions o = ParseCommandLine("/K64 -w sub/PROG", true).Options;
    memory_compile_testing::CompileOutput out =
        memory_compile_testing::CompileInMemory(files, o, nullptr, [](CompileEnvironment& env) {
          env.ProgramPath = "PROG";
          env.DisplayFolder = "sub/";
        });
    Lines reported;
    for (const Diagnostic& d : out.Diagnostics) {
      std::istringstream lines(DiagnosticLines(d));
      for (std::string line; std::getline(lines, line);) reported.push_back(line);
    }
    EXPECT_EQ(reported, t.Reported) << t.Main;
    const std::string err = files.Contents("PROG.ERR").value_or("");
    EXPECT_NE(err.find("ERROR TYPE\r\n" + std::string(80, '-') + "\r\n" + t.Listed + std::string(80, '-')),
              std::string::npos)
        << err;
  }
}

// With -Werror a warning is listed at the line of the statement it stands
// on, an included file's line under a heading of its INCLUDE.
TEST(RunCompile, WarningsMadeErrorsListedAtTheirStatements) {
  Harness h;
  h.Files.Put("PROG.PRG",
              "LD M.0.0\r\nOUT M.0.1\r\nLD M.0.2\r\nOUT M.0.1\r\nINCLUDE PART\r\nMOV1 M.0 @K.5\r\nEND\r\n");
  h.Files.Put("PART.PRG", "' part\r\nMOV1 M.1 @K.6\r\n");
  EXPECT_EQ(h.Compile("/K64 -Werror PROG"), kCompileFailed);
  const std::string coil =
      "double coil: M.0.1 is written by OUT/OUTNOT again, so the earlier rung's result is lost [-Wdouble-coil]";
  auto constant = [](const char* k) {
    return std::string("'@' in front of the constant @") + k +
           " has no effect: the constant itself is used [-Windirect-constant]";
  };
  EXPECT_EQ(h.ErrorLines(),
            (Lines{"4             " + coil, "5             INCLUDE FILE: PART",
                   "2             > " + constant("K.6"), "6             " + constant("K.5")}));
}

TEST(RunCompile, EachIncludeGetsItsOwnHeading) {
  Harness h;
  h.Files.Put("PROG.PRG", "INCLUDE A\r\nINCLUDE A\r\nEND\r\n");
  h.Files.Put("A.PRG", "BAD\r\nBAD\r\n");
  h.Compile("/K64 PROG");
  EXPECT_EQ(h.ErrorLines(),
            (Lines{"1             INCLUDE FILE: A", "1             > Instruction not valid",
                   "2             > Instruction not valid", "2             INCLUDE FILE: A",
                   "1             > Instruction not valid", "2             > Instruction not valid"}));
}

TEST(RunCompile, FatalFailuresBeforeAndDuringTheRun) {
  struct Case {
    const char* Name;
    std::function<void(MemoryFileSystem&)> Setup;
    const char* Box;
    bool ErrorList;
  };
  const Case cases[] = {
      {"PROG", [](MemoryFileSystem&) {}, "Error|Source file PROG.PRG not found", false},
      {"", [](MemoryFileSystem&) {}, "Error|Source file .PRG not found", false},
      {"PROG", [](MemoryFileSystem& f) { f.PutNonRegular("PROG.PRG"); }, "Error|Fatal Error (6)", false},
      {"PROG",
       [](MemoryFileSystem& f) {
         f.Put("PROG.PRG", "END\r\n");
         f.FailNth(Op::kCreate, 1);
       },
       "Error|Fatal Error (2)", false},
      {"PROG",  // a read after the first piece fails: the error list is open by then
       [](MemoryFileSystem& f) {
         f.Put("PROG.PRG", "LD M.0.0\r\nOUT M.0.1\r\nEND\r\n");
         f.SetReadPiece(8);
         f.FailNth(Op::kRead, 3);
       },
       "Error|Fatal Error (6)", true},
      {"PROG",
       [](MemoryFileSystem& f) {
         f.Put("PROG.PRG", "BAD\r\nINCLUDE A\r\nEND\r\n");
         f.Put("A.PRG", "INCLUDE B\r\n");
         f.Put("B.PRG", "END\r\n");
       },
       "Error|Fatal Error (1)", true},
  };
  for (const Case& c : cases) {
    Harness h;
    c.Setup(h.Files);
    CompileOptions o;
    o.ProgramName = c.Name;
    o.CommandTail = "/K64 PROG";
    EXPECT_EQ(h.Compile(o), kCompileFailed) << c.Box;
    EXPECT_EQ(h.Boxes, Lines{c.Box});
    EXPECT_EQ(h.Files.Has("PROG.ERR"), c.ErrorList) << c.Box;
    EXPECT_FALSE(h.Files.Has("PROG.OBJ"));
  }
  // The nested INCLUDE ends the run at once; what was written stays.
  Harness h;
  h.Files.Put("PROG.PRG", "BAD\r\nINCLUDE A\r\nBAD\r\n");
  h.Files.Put("A.PRG", "INCLUDE B\r\n");
  h.Compile("/K64 PROG");
  EXPECT_EQ(h.File("PROG.ERR"), std::string(kHeading) + "1             Instruction not valid\r\n");
}

TEST(RunCompile, IncludeStatementErrors) {
  Harness h;
  h.Files.Put("PROG.PRG",
              "INCLUDE\r\nINCLUDE A B\r\nINCLUDE PART2.PRG\r\nINCLUDE CON\r\nINCLUDE NOWHERE\r\nEND\r\n");
  h.Files.Put("PART2.PRG", "END\r\n");
  h.Files.Put("CON.PRG", "END\r\n");  // a device name is never opened
  h.Compile("/K64 PROG");
  EXPECT_EQ(h.ErrorLines(), (Lines{"1             Use syntax:   INCLUDE file.PRG   'comment",
                                   "2             Use syntax:   INCLUDE file.PRG   'comment",
                                   "3             Include file PART2.PRG.PRG not found",
                                   "4             Include file CON.PRG not found",
                                   "5             Include file NOWHERE.PRG not found"}));
}

TEST(RunCompile, VariantInstructions) {
  struct Case {
    const char* Tail;
    Lines Errors;
  };
  const Case cases[] = {
      {"/K64 PROG",
       {"2             Instruction valid only for ZRV logic",
        "3             Instruction valid only for ZRV logic"}},
      {"/K64 /ZRV PROG", {"4             Instruction not valid for ZRV logic"}},
      // The 256-KB model has no such instructions at all.
      {"/K256 /ZRV PROG",
       {"2             Instruction not valid", "3             Instruction not valid",
        "4             Instruction not valid"}},
  };
  for (const Case& c : cases) {
    Harness h;
    h.Files.Put("PROG.PRG", "LD M.0.0\r\nREAD1 M.0 M.1\r\nWRITE4 M.0 M.4\r\nIOREFR\r\nEND\r\n");
    h.Compile(c.Tail);
    EXPECT_EQ(h.ErrorLines(), c.Errors) << c.Tail;
  }
}

TEST(RunCompile, UserInstructionsOnlyFromPlainFilesInTheWorkingFolder) {
  Harness h;
  h.Files.Put("PROG.PRG", "BEEP\r\nbeep\r\nTOOT\r\nCOMX\r\nCON\r\nSUB/BEEP\r\nNUL\r\nLOAD\r\nEND\r\n");
  h.Files.Put("BEEP.IOF", "\x01\x02\x03");
  h.Files.Put("toot.iof", "\x04");  // another letter case is found
  h.Files.Put("COMX.IOF", "\x05");
  h.Files.Put("CON.IOF", "\x05");
  h.Files.Put("SUB/BEEP.IOF", "\x05");
  h.Files.PutNonRegular("NUL.IOF");
  h.Compile("/K64 PROG");
  EXPECT_EQ(h.ErrorLines(),
            (Lines{"4             Instruction not valid", "5             Instruction not valid",
                   "6             Instruction not valid", "7             Instruction not valid",
                   "8             Instruction not valid"}));
}

// A program of `steps` statements of one 3-byte user instruction and END.
std::string Steps(int steps) {
  std::string text;
  for (int i = 0; i < steps; ++i) text += "BEEP\r\n";
  return text + "END\r\n";
}

TEST(RunCompile, ProgressEveryHundredStepsAndClosing) {
  Harness h;
  h.Files.Put("PROG.PRG", "' start\r\n" + Steps(250));
  h.Files.Put("BEEP.IOF", "\x01\x02\x03");
  EXPECT_EQ(h.Compile("/K64 PROG"), kCompileOk);
  EXPECT_EQ(h.Window.Lines_, (Lines{"1:Step = 0", "1:Step = 100", "1:Step = 200", "1:Step = 251"}));

  Harness closing;
  closing.Files.Put("PROG.PRG", "' start\r\n" + Steps(250));
  closing.Files.Put("BEEP.IOF", "\x01\x02\x03");
  closing.Files.Put("PROG.OBJ", "old");
  closing.Window.CloseAfter = 2;
  EXPECT_EQ(closing.Compile("/K64 PROG"), kCompileAbandoned);
  EXPECT_EQ(closing.Window.Lines_, (Lines{"1:Step = 0", "1:Step = 100"}));
  EXPECT_EQ(closing.File("PROG.ERR"), kHeading);  // stays, closed
  EXPECT_EQ(closing.File("PROG.OBJ"), "old");
  EXPECT_TRUE(closing.Boxes.empty());
}

std::string Repeat(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// The window is serviced once when the count reaches a multiple of 100, not
// on every line while it stands there; the lines between only poll it (a
// poll services it when enough time has passed), so a close is still seen
// in a long stretch of remarks.
TEST(RunCompile, ProgressServicedAtEachNewHundredAndPolledBetween) {
  Harness h;
  const std::string remarks = Repeat("' remark\r\n", 1000);
  h.Files.Put("PROG.PRG", remarks + Repeat("BEEP\r\n", 150) + remarks + "END\r\n");
  h.Files.Put("BEEP.IOF", "\x01");
  EXPECT_EQ(h.Compile("/K64 PROG"), kCompileOk);
  EXPECT_EQ(h.Window.Pumps, 2);  // at 0 and at 100
  EXPECT_EQ(h.Window.Polls, 2151 - 2);

  Harness closing;
  closing.Files.Put("PROG.PRG", Repeat("BEEP\r\n", 150) + remarks + "END\r\n");
  closing.Files.Put("BEEP.IOF", "\x01");
  closing.Window.CloseAfterPolls = 600;  // in the remarks at step 150
  EXPECT_EQ(closing.Compile("/K64 PROG"), kCompileAbandoned);
  EXPECT_EQ(closing.Window.Lines_, (Lines{"1:Step = 100"}));
}

TEST(RunCompile, EndAloneGivesTheWholeImage) {
  unsetenv(kDefaultPasswordVariable);
  const std::string password = ScrambleText(kBuiltInPassword);
  struct Case {
    const char* Tail;
    size_t Size;
    uint32_t Mark;
  };
  for (Case c : {Case{"/K64 PROG", 65536, 0xFFF8}, Case{"/K32 PROG", 32768, 0x7FF8}}) {
    Harness h;
    h.Files.Put("PROG.PRG", "END");
    ASSERT_EQ(h.Compile(c.Tail), kCompileOk) << h.File("PROG.ERR");
    std::vector<uint8_t> obj = h.Object();
    ASSERT_EQ(obj.size(), c.Size);
    EXPECT_EQ(Hex(obj, 0x1FF0, 8), "50 00 00 00 FF FF 01 01");
    EXPECT_EQ(std::string(obj.begin() + 0x1FF8, obj.begin() + 0x2000), password);
    EXPECT_EQ(obj[0x2000], 0x22);
    EXPECT_EQ(Hex(obj, c.Mark, 8), "00 FF AA 55 AA 55 FF 00");
    size_t others = 0;
    for (size_t a = 0; a < obj.size(); ++a) {
      bool known = (a >= 0x1FF0 && a < 0x2001) || (a >= c.Mark);
      if (!known && obj[a] != 0xFF) ++others;
    }
    EXPECT_EQ(others, 0u);
    EXPECT_EQ(h.File("PROG.LBL"), "");
    EXPECT_FALSE(h.Files.Has("PROG.LST"));
    EXPECT_TRUE(h.ErrorLines().empty());
    EXPECT_TRUE(h.Boxes.empty());
    EXPECT_TRUE(h.NoTemporaries());
  }
}

TEST(RunCompile, AnEarlierObjectFileSurvivesErrorsAndFailedWrites) {
  struct Case {
    Op Op_;
    int Nth;
    bool Listing;
    const char* Box;
  };
  // The error list is created first and written at its end; the object,
  // label and listing files are written under temporary names in between;
  // then the list gets its statistics, and the object, label and listing
  // files replace theirs in this order. A failure puts back the object and
  // label files already replaced: each pair of them stays as it was.
  const Case cases[] = {
      {Op::kCreate, 1, false, "Error|Fatal Error (2)"}, {Op::kCreate, 2, false, "Error|Fatal Error (3)"},
      {Op::kWrite, 1, false, "Error|Fatal Error (3)"},  {Op::kClose, 1, false, "Error|Fatal Error (3)"},
      {Op::kCreate, 3, false, "Error|Fatal Error (4)"}, {Op::kWrite, 2, false, "Error|Fatal Error (4)"},
      {Op::kWrite, 3, true, "Error|Fatal Error (5)"},   {Op::kWrite, 3, false, "Error|Fatal Error (2)"},
      {Op::kClose, 3, false, "Error|Fatal Error (2)"},  {Op::kRename, 1, false, "Error|Fatal Error (3)"},
      {Op::kRename, 2, false, "Error|Fatal Error (4)"}, {Op::kRename, 3, true, "Error|Fatal Error (5)"},
  };
  for (const Case& c : cases) {
    for (const bool earlier : {true, false}) {
      Harness h;
      h.Files.Put("PROG.PRG", "END\r\n");
      if (earlier) {
        h.Files.Put("PROG.OBJ", "old");
        h.Files.Put("PROG.LBL", "old");
      }
      h.Files.FailNth(c.Op_, c.Nth);
      EXPECT_EQ(h.Compile(c.Listing ? "/K64 /L PROG" : "/K64 PROG"), kCompileFailed) << c.Box;
      EXPECT_EQ(h.Boxes, Lines{c.Box});
      EXPECT_EQ(h.File("PROG.OBJ"), earlier ? "old" : "<none>") << c.Box;
      EXPECT_EQ(h.File("PROG.LBL"), earlier ? "old" : "<none>") << c.Box;
      EXPECT_TRUE(h.NoTemporaries()) << c.Box;
      EXPECT_EQ(h.Echoes, Lines{}) << c.Box;
      if (c.Op_ == Op::kCreate && c.Nth == 1) continue;  // the list itself was not created
      // The failure is the list's last error and no error of the program:
      // nothing is reported at a place.
      EXPECT_EQ(h.ErrorLines(), Lines{"1             " + std::string(c.Box).substr(6)}) << c.Box;
      EXPECT_NE(h.File("PROG.ERR").find("TOTAL ERRORS.............. 1\r\n"), std::string::npos) << c.Box;
    }
  }
  Harness errors;
  errors.Files.Put("PROG.PRG", "BAD\r\nEND\r\n");
  errors.Files.Put("PROG.OBJ", "old");
  EXPECT_EQ(errors.Compile("/K64 /L PROG"), kCompileFailed);
  EXPECT_EQ(errors.File("PROG.OBJ"), "old");
  EXPECT_FALSE(errors.Files.Has("PROG.LST"));
  EXPECT_FALSE(errors.Files.Has("PROG.LBL"));
}

// Where names can be swapped, the label file and listing are swapped with
// their old files, which wait under the temporary names until every file is
// in place: a failure swaps the label file back, and a swap that fails falls
// back to a rename.
TEST(RunCompile, SwappedLabelAndListingFilesArePutBackAfterAFailure) {
  struct Case {
    int FailedExchange;  // 0: none
    int FailedRename;    // 0: none
    const char* Box;     // empty: compiled
  };
  const Case cases[] = {
      {0, 0, ""},
      {1, 0, ""},  // the label file renamed instead
      {0, 1, "Error|Fatal Error (3)"},
      {1, 2, "Error|Fatal Error (4)"},
      {2, 2, "Error|Fatal Error (5)"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.Files.AllowExchange();
    h.Files.Put("PROG.PRG", "START = M.0.0\r\nLD START\r\nOUT M.0.1\r\nEND\r\n");
    for (const char* name : {"PROG.OBJ", "PROG.LBL", "PROG.LST"}) h.Files.Put(name, "old");
    if (c.FailedExchange) h.Files.FailNth(Op::kExchange, c.FailedExchange);
    if (c.FailedRename) h.Files.FailNth(Op::kRename, c.FailedRename);
    const bool compiles = *c.Box == 0;
    EXPECT_EQ(h.Compile("/K64 /L PROG"), compiles ? kCompileOk : kCompileFailed) << c.Box;
    EXPECT_EQ(h.Boxes, compiles ? Lines{} : Lines{c.Box});
    for (const char* name : {"PROG.OBJ", "PROG.LBL", "PROG.LST"})
      EXPECT_EQ(h.File(name) == "old", !compiles) << c.FailedExchange << c.FailedRename << name;
    EXPECT_TRUE(h.NoTemporaries()) << c.FailedExchange << c.FailedRename;
  }
}

TEST(RunCompile, StatisticsLabelsAndListingOfASmallProgram) {
  Harness h;
  h.Files.Put("PROG.PRG",
              "' demo\r\nSTART = M.0.0 'start button\r\nLOOP:\r\nINCLUDE PART\r\nBEEP\r\nEND\r\n");
  h.Files.Put("PART.PRG", "BEEP\r\n'\r\n\r\n");
  h.Files.Put("BEEP.IOF", "\x01\x02\x03");
  ASSERT_EQ(h.Compile("/K64 /L PROG"), kCompileOk) << h.File("PROG.ERR");
  std::string err = h.File("PROG.ERR");
  EXPECT_EQ(err.substr(err.find(std::string(80, '-') + "\r\n\r\n")), Statistics(3, 0, 1, 1));
  EXPECT_EQ(h.File("PROG.LBL"), "START" + std::string(27, ' ') + " M.0.0" + std::string(30, ' ') +
                                    " START BUTTON" + std::string(68, ' ') + "\r\n");
  auto row = [](const char* columns, const std::string& line) {
    std::string text = line;
    text.resize(80, ' ');
    return std::string(columns) + text + "\r\n";
  };
  EXPECT_EQ(
      h.File("PROG.LST"),
      "COMPILER LIST - Program: PROG\r\n\r\n"
      "NumRow      IncNumRow   NumStep     OBJPointer  OBJLen      PrgLine\r\n" +
          row(" 1           0           0           02000H      0          ", "' demo") +
          row(" 2           0           0           02000H      0          ", "START = M.0.0 'start button") +
          row(" 3           0           0           02000H      0          ", "LOOP:") +
          row(" 4           0           0           02000H      0          ", "INCLUDE PART") +
          row(" 4           1           1           02000H      3          ", "BEEP") +
          row(" 4           2           1           02003H      0          ", "'") +
          row(" 5           2           2           02003H      3          ", "BEEP") +
          row(" 6           2           3           02006H      1          ", "END"));
  EXPECT_EQ(Hex(h.Object(), 0x2000, 8), "01 02 03 01 02 03 22 FF");
}

// The source is read in pieces into a buffer that is reused (or, for a
// listing, kept): lines that cross the ends of pieces and of the buffer,
// an included file between them, errors and a listing come out the same
// however the file system hands the bytes out.
TEST(RunCompile, SourceReadInAnyPiecesCompilesTheSame) {
  for (const bool errors : {false, true}) {
    std::string program = "LD M.0.0\r\n";
    for (int i = 0; i < 6000; ++i) {
      const std::string n = std::to_string(i), m = std::to_string(i % 1000);
      program +=
          i % 3 ? "LD M." + m + ".1   ' remark " + std::string(i % 50, 'x') + "\r\n"
                : "L" + n + " = M." + m + ".2 ' a label\r\n" + (errors ? "BAD\r\n" : "") + "OUT L" + n + "\n";
      if (i == 3000) program += "INCLUDE PART\r";
    }
    program += "END";  // no line end after the last line
    for (const char* tail : {"/K256 PROG", "/K256 /L PROG"}) {
      std::map<std::string, std::string> whole;
      for (const size_t piece : {0, 1, 4093, 65536 - 7}) {
        Harness h;
        h.Files.Put("PROG.PRG", program);
        h.Files.Put("PART.PRG", "LD M.0.0\r\nOUT M.0.3\r\n");
        h.Files.SetReadPiece(piece);
        h.Compile(tail);
        if (piece == 0) whole = h.Files.Files();
        else EXPECT_EQ(h.Files.Files(), whole) << tail << " in pieces of " << piece;
      }
      const bool listing = std::string_view(tail).find("/L") != std::string_view::npos;
      EXPECT_EQ(whole.count("PROG.LST"), listing && !errors ? 1u : 0u) << tail;
      // Rows view the lines read long before the listing is written.
      const std::string& lst = whole["PROG.LST"];
      size_t labels = 0;
      for (size_t at = lst.find("' a label"); at != std::string::npos; at = lst.find("' a label", at + 1))
        ++labels;
      EXPECT_EQ(labels, listing && !errors ? 2000u : 0u) << tail;
      EXPECT_EQ(whole["PROG.ERR"].find("Instruction not valid") != std::string::npos, errors) << tail;
    }
  }
}

// Editors put a byte-order mark before the first line and a 0x1A after the
// last: in .PRG files they are skipped, in .IOF files (raw code) they stay.
TEST(RunCompile, ByteOrderMarkAndEndOfFileByteOfSourceFilesOnly) {
  Harness h;
  h.Files.Put("PROG.PRG", "\xEF\xBB\xBFINCLUDE PART\r\nMARKS\r\nEND\r\n\x1A");
  h.Files.Put("PART.PRG", "\xEF\xBB\xBF' part\r\n\x1A");
  h.Files.Put("MARKS.IOF", "\xEF\xBB\xBF\x1A");
  ASSERT_EQ(h.Compile("/K64 /L PROG"), kCompileOk) << h.File("PROG.ERR");
  EXPECT_EQ(Hex(h.Object(), 0x2000, 5), "EF BB BF 1A 22");
  const std::string lst = h.File("PROG.LST");
  const std::string rows = lst.substr(lst.find("PrgLine\r\n") + 9);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 4) << lst;  // INCLUDE, the remark, MARKS, END
  EXPECT_EQ(rows.find_first_of("\x1A\xEF"), std::string::npos) << lst;
  EXPECT_NE(rows.find("0          INCLUDE PART "), std::string::npos) << lst;
  EXPECT_NE(rows.find("0          ' part "), std::string::npos) << lst;
}

TEST(RunCompile, ObjectMemoryRunsOut) {
  Harness h;
  h.Files.Put("PROG.PRG", "BIG\r\nBIG\r\nBEEP\r\nEND\r\n");
  h.Files.Put("BIG.IOF", std::string(57000, '\x11'));
  h.Files.Put("BEEP.IOF", "\x01\x02\x03");
  EXPECT_EQ(h.Compile("/K64 PROG"), kCompileFailed);
  EXPECT_EQ(h.ErrorLines(), Lines{"2             Out of Object Memory"});
  EXPECT_NE(h.File("PROG.ERR").find("COMPILED INSTRUCTIONS..... 3\r\n"), std::string::npos);
}

TEST(RunCompile, AStatementMovesToTheNextBankAndIsCompiledThere) {
  Harness h;
  // Bank 0 holds code from 0x2000 to 0xDFF7: LD goes to 0xDFF1..0xDFF6.
  h.Files.Put("PROG.PRG", "FILL\r\nLD M.0.0\r\nOUT M.0.1\r\nBEEP9\r\nEND\r\n");
  h.Files.Put("FILL.IOF", std::string(0xDFF1 - 0x2000, '\x11'));
  h.Files.Put("BEEP9.IOF", std::string(9, '\x22'));
  ASSERT_EQ(h.Compile("/K256 /L PROG"), kCompileOk) << h.File("PROG.ERR");
  std::vector<uint8_t> obj = h.Object();
  ASSERT_EQ(obj.size(), 229376u);
  std::string lst = h.File("PROG.LST");
  // LD fits (6 bytes to 0xDFF6); OUT reuses the cached byte (3 bytes) and
  // does not fit: at 0xE000 it fetches the byte again.
  EXPECT_NE(lst.find(" 3           0           3           0E000H      7"), std::string::npos) << lst;
  EXPECT_EQ(Hex(obj, 0xDFF1, 7), "90 90 00 E0 A2 E0 00");
  EXPECT_EQ(Hex(obj, 0xDFF8, 8), "90 00 00 74 01 02 00 80");
  EXPECT_EQ(Hex(obj, 0xE000, 7), "90 90 00 E0 92 E1 F0");
}

TEST(RunCompile, BadInputNeverCrashes) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37 + 11) & 0xFF);
  struct Case {
    std::string Name;
    std::string Source;
    int Result;
    size_t Errors;
  };
  const Case cases[] = {
      {"empty file", "", kCompileFailed, 1},
      {"only line ends", "\r\n\r\n\n\r", kCompileFailed, 1},
      {"binary bytes", binary, kCompileFailed, 0},
      {"NULs", std::string("\0\0\0\r\nEND\r\n", 10), kCompileFailed, 1},
      {"megabyte word", std::string(1 << 20, 'A') + "\r\nEND\r\n", kCompileFailed, 1},
      {"megabyte operand", "LD " + std::string(1 << 20, 'M') + "\r\nEND\r\n", kCompileFailed, 1},
      {"megabyte comment", "END '" + std::string(1 << 20, 'x'), kCompileOk, 0},
      {"high bytes", "\xc5nd\r\n\xe9ND\r\nEND\r\n", kCompileFailed, 2},
      {"lone CR", "BEEP\rEND\r", kCompileOk, 0},
      {"lone LF", "BEEP\nEND", kCompileOk, 0},
      {"mixed", "BEEP\r\nBEEP\nBEEP\rEND", kCompileOk, 0},
  };
  for (const Case& c : cases) {
    Harness h;
    h.Files.Put("PROG.PRG", c.Source);
    h.Files.Put("BEEP.IOF", "\x01");
    EXPECT_EQ(h.Compile("/K64 PROG"), c.Result) << c.Name;
    if (c.Errors) {
      EXPECT_EQ(h.ErrorLines().size(), c.Errors) << c.Name;
    }
    EXPECT_NE(h.File("PROG.ERR").find("TOTAL ERRORS.............. "), std::string::npos) << c.Name;
  }
}

TEST(RunCompile, ListingTableFull) {
  std::string source;
  for (int i = 0; i < 50000; ++i) source += "'\r\n";
  source += "END\r\n";
  Harness listing;
  listing.Files.Put("PROG.PRG", source);
  EXPECT_EQ(listing.Compile("/K64 /L PROG"), kCompileFailed);
  EXPECT_EQ(listing.ErrorLines(), Lines{"50001         Listing table full (max 50000 lines)"});
  Harness plain;
  plain.Files.Put("PROG.PRG", source);
  EXPECT_EQ(plain.Compile("/K64 PROG"), kCompileOk);
}

// The whole program on the real file system: an absolute path, the working
// folder for INCLUDE, and a usage error that opens nothing.
TEST(CompilerMain, WorksInTheProgramsFolder) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("compile_main_" + std::to_string(::getpid()));
  fs::create_directories(dir / "sub");
  auto put = [](const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; };
  put(dir / "sub" / "PROG.PRG", "INCLUDE PART\r\nEND\r\n");
  put(dir / "sub" / "PART.PRG", "' nothing\r\n");
  const std::string before = CurrentWorkingDirectory();

  EXPECT_EQ(CompilerMain("/K32 " + (dir / "sub" / "PROG").string(), RealFileSystem()), kCompileOk);
  EXPECT_EQ(fs::file_size(dir / "sub" / "PROG.OBJ"), 32768u);
  ASSERT_TRUE(ChangeWorkingDirectory(dir.string()));
  fs::remove(dir / "sub" / "PROG.OBJ");
  EXPECT_EQ(CompilerMain("sub/PROG", RealFileSystem()), kCompileOk);  // relative, with a folder
  EXPECT_EQ(fs::file_size(dir / "sub" / "PROG.OBJ"), 65536u);
  ASSERT_TRUE(ChangeWorkingDirectory(dir.string()));
  fs::rename(dir / "sub", dir / "s");
  EXPECT_EQ(CompilerMain("/K32 s/PROG", RealFileSystem()), kCompileOk);  // a one-letter folder
  EXPECT_EQ(fs::file_size(dir / "s" / "PROG.OBJ"), 32768u);
  ASSERT_TRUE(ChangeWorkingDirectory(dir.string()));
  fs::rename(dir / "s", dir / "sub");
  EXPECT_EQ(CompilerMain("/Q sub/PROG2", RealFileSystem()), kCompileUsage);
  EXPECT_FALSE(fs::exists(dir / "sub" / "PROG2.ERR"));

  ChangeWorkingDirectory(before);
  fs::remove_all(dir);
}

}  // namespace
