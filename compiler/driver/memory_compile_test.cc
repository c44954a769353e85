#include "compiler/driver/memory_compile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/codegen/instruction_table.h"
#include "compiler/driver/command_line.h"
#include "platform/memory_file_system.h"

namespace {

// "LINE mnemonic-or-first-word [failed] uses..." for each statement with words.
class Recorder : public StatementObserver {
 public:
  void Placed(const PlacedStatement& s) override {
    std::string line = std::string(s.At.File) + ":" + std::to_string(s.At.Line) + " " +
                       std::string(s.Row ? s.Row->Mnemonic : s.Words.Word1) + (s.Failed() ? " failed" : "");
    for (const OperandUse& u : s.Effects.Operands())
      line += " " + std::string(u.Text) + "@" + std::to_string(u.Columns.First) + "-" +
              std::to_string(u.Columns.Last);
    Lines.push_back(line + " " + std::to_string(s.Length()));
  }
  void Finished() override { Lines.push_back("finished"); }
  std::vector<std::string> Lines;
};

CompileOptions Options(const std::string& line) { return ParseCommandLine(line, false).Options; }

TEST(CompileProgram, ReadsTheSourcesWritesNothingAndShowsEveryStatement) {
  MemoryFileSystem sources;
  sources.Put("PROG.PRG", "LD M.0.0\r\nINCLUDE PART\r\nMOV1 M.5 K.300\r\nEND\r\n");
  sources.Put("PART.PRG", "OUT  M.0.1 ' the lamp\r\n");
  const std::map<std::string, std::string> before = sources.Files();
  Recorder recorder;
  const MemoryCompileResult out = CompileProgram(sources, Options("/K64 /L --xref PROG"), &recorder);
  EXPECT_EQ(sources.Files(), before);
  EXPECT_EQ(out.ExitCode, kCompileFailed);
  const std::vector<std::string> expected = {
      "PROG.PRG:1 LD M.0.0@4-8 6",        "PROG.PRG:2 INCLUDE 0", "PART.PRG:1 OUT M.0.1@6-10 3",
      "PROG.PRG:3 MOV1 failed M.5@6-8 0", "PROG.PRG:4 END 1",     "finished"};
  EXPECT_EQ(recorder.Lines, expected);
  ASSERT_EQ(out.Diagnostics.size(), 1u);
  EXPECT_EQ(out.Diagnostics[0].Place.Column, 10u);  // at K.300, a constant too wide for MOV1
  EXPECT_TRUE(out.Object.empty());
  EXPECT_NE(out.ErrorList.find("TOTAL ERRORS.............. 1"), std::string::npos) << out.ErrorList;
  EXPECT_EQ(out.Files.count("PROG.XRF"), 1u);  // the cross-reference of what was read
  EXPECT_EQ(out.Files.count("PROG.LST"), 0u);
  EXPECT_TRUE(out.Boxes.size() == 1 && out.Boxes[0].starts_with("Error: Found N. 1 errors")) << out.Boxes[0];
}

TEST(CompileProgram, AGoodProgramGivesItsObjectAndMarks) {
  MemoryFileSystem sources;
  sources.Put("PROG.PRG", "LD M.0.0\r\nTIM C.4.IN K.5\r\nLD M.0.1\r\nMOV1 M.1 C.9.CL M.2\r\nEND\r\n");
  MemoryCompileResult out = CompileProgram(sources, Options("/K64 PROG"));
  // The refused MOV1 still read C.9.CL: the marks count it, as the error list does.
  EXPECT_EQ(out.Marks.CounterCount, 10);
  EXPECT_NE(out.ErrorList.find("MAX COUNTER NUMBER........ 9"), std::string::npos) << out.ErrorList;
  sources.Put("PROG.PRG", "LD M.0.0\r\nTIM C.4.IN K.5\r\nEND\r\n");
  out = CompileProgram(sources, Options("/K64 PROG"));
  EXPECT_EQ(out.ExitCode, kCompileOk);
  EXPECT_EQ(out.Marks.CounterCount, 5);
  EXPECT_FALSE(out.Object.empty());
  EXPECT_EQ(out.Files.count("PROG.LBL"), 1u);
}

// The annotated listing reads the statements before the caller's observer:
// the caller still sees each of them once and the end, and the listing
// names what the labels declared.
TEST(CompileProgram, TheAnnotatedListingReadsBeforeTheCallersObserver) {
  MemoryFileSystem sources;
  sources.Put("PROG.PRG", "LAMP = M.3.1\r\nLD M.0.0\r\nOUT LAMP\r\nGOSUB SUB\r\nEND\r\nSUB:\r\nRET\r\n");
  Recorder plain, listed;
  CompileProgram(sources, Options("/K64 -w PROG"), &plain);
  const MemoryCompileResult out = CompileProgram(sources, Options("/K64 -w --asm PROG"), &listed);
  EXPECT_EQ(listed.Lines, plain.Lines);
  ASSERT_EQ(out.ExitCode, kCompileOk);
  const std::string& listing = out.Files.at("PROG.ASL");
  EXPECT_NE(listing.find("M.3.1 LAMP"), std::string::npos) << listing;
  EXPECT_NE(listing.find("-> SUB"), std::string::npos) << listing;
}

// An error about one operand is shown at that operand; an error about the
// statement's shape at its first word.
TEST(CompileProgram, OperandErrorsAtTheOperandAtFault) {
  const struct {
    const char* Line;
    uint32_t Column;
  } cases[] = {
      {"LD   M.99999.0", 6},  {"OUT M.0.1.1", 5},      {"MOV1 K.1 M.2", 6},   {"MOV1 M.1 Q.5", 10},
      {"MOVADD M.1 K.5", 12}, {"TIM C.200.IN K.5", 5}, {"TIM C.1.IN Q", 12},  {"CNT C.1.IN M.5 K.1", 12},
      {"X = Y.Y", 5},         {"BEEP K.1", 6},         {"LD M.0.0 M.0.1", 1}, {"MOV1 M.1", 1},
      {"X = M.1 M.2", 1},     {"LOAD M.0.0", 1},
  };
  for (const auto& k : cases) {
    MemoryFileSystem sources;
    sources.Put("PROG.PRG", std::string("LD M.0.0\r\n") + k.Line + "\r\nEND\r\n");
    sources.Put("BEEP.IOF", "\x22");
    const MemoryCompileResult out = CompileProgram(sources, Options("/K64 -w PROG"));
    ASSERT_EQ(out.Diagnostics.size(), 1u) << k.Line;
    EXPECT_EQ(out.Diagnostics[0].Place.Column, k.Column) << k.Line << ": " << out.Diagnostics[0].Text;
  }
}

}  // namespace
