// RESWD, IOREFR and the data exchange of the ZRV logic, each under the logic
// variant that knows it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/testing/memory_compile_testing.h"
#include "compiler/testing/statement_testing.h"
#include "platform/memory_file_system.h"

namespace {

using statement_testing::DataCase;
using statement_testing::TestCompile;

const DataCase kCases[] = {
    {"RESWD", "", "50 03 12 0F C0"},
    {"RESWD", "/E", "50 03 12 10 00"},
    {"IOREFR", "", "50 03 12 0F C3"},
    {"IOREFR", "/E", "50 03 12 10 03"},
    {"RESWD M.1", "", "Use syntax:   RESWD   'comment"},
    {"IOREFR", "", "IOREFR requires at least one previous LD(NOT)", 0},
    // READ and WRITE have no entry: the direct address with /E too.
    {"READ2 M.0 K.300", "/ZRV /E", "50 0C 75 1C 2C 75 1D 01 90 90 00 12 1D C7"},
    {"READ1 M.0 M.1", "/ZRV", "50 0C 90 90 01 E0 F5 1C 90 90 00 12 1D AE"},
    {"READ4 M.0 K.1", "/ZRV /E", "50 12 75 1C 01 75 1D 00 75 1E 00 75 1F 00 90 90 00 12 1D FB"},
    {"WRITE4 K.1 K.2", "/ZRV",
     "50 1B 75 1C 01 75 1D 00 75 1E 00 75 1F 00 75 18 02 75 19 00 75 1A 00 75 1B 00 12 1E A5"},
    {"WRITE1 M.0 M.1", "/ZRV /E", "50 0F 90 90 00 E0 F5 1C 90 90 01 E0 F5 18 12 1E 65"},
    {"WRITE2 M.0 K.1", "/ZRV", "50 13 90 90 00 E0 F5 1C A3 E0 F5 1D 75 18 01 75 19 00 12 1E 7A"},
    {"READ1 K.1 M.1", "/ZRV", "Use syntax:   READ1 byte1 byte2   'comment"},
    {"READ1 M.0 M.1 M.2", "/ZRV", "Use syntax:   READ1 byte1 byte2   'comment"},
    {"WRITE2 M.0", "/ZRV", "Use syntax:   WRITE2 byte1 byte2   'comment"},
    {"WRITE1 M.0 M.1", "/ZRV", "WRITE1 requires at least one previous LD(NOT)", 0},
    // /X opens the X area and the upper absolute range, with the same code.
    {"MOV1 X.5 A.FFFFH", "/X", "50 0C 90 FF FF E0 F5 1C 90 A0 05 12 10 37"},
    {"MOV1 X.5 M.0", "", "Use syntax:   MOV1 byte1 byte2   'comment"},
};

TEST(SystemInstructions, CompilesEachCase) {
  for (const DataCase& t : kCases) EXPECT_EQ(TestCompile(t.Flags).Source(t.Source, t.Depth), t.Expected) << t;
}

// Whole programs that use every instruction compile without an error under
// every program model and variant they are meant for.
std::string ReadProgram(const std::string& name) {
  std::ifstream in(std::string(TAVRO_SOURCE_DIR) + "/tests/programs/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Compiles a program of tests/programs in memory: the exit code, then every
// message of the run.
std::vector<std::string> CompileProgram(const std::string& program, const std::string& flags) {
  MemoryFileSystem files;
  for (const char* name : {"EVERYOP.PRG", "EVERYINC.PRG", "ZRVOPS.PRG"}) files.Put(name, ReadProgram(name));
  CompileOptions options = statement_testing::OptionsOf(flags);
  options.ProgramName = program;
  memory_compile_testing::CompileOutput out = memory_compile_testing::CompileInMemory(files, options);
  std::vector<std::string> report{"exit " + std::to_string(out.ExitCode)};
  for (const auto& e : out.Echoes) report.push_back(e.File + "(" + std::to_string(e.Line) + "): " + e.Text);
  for (const auto& box : out.Boxes) report.push_back("box: " + box.Text);
  if (report[0] == "exit 0" && !files.Has(program + ".OBJ")) report.push_back("no object file");
  return report;
}

TEST(WholePrograms, EveryInstructionCompilesForEachModelAndVariant) {
  const char* const kVariants[] = {"/K32", "/K32 /E", "/K64", "/K64 /E"};
  for (const char* flags : kVariants) {
    EXPECT_EQ(CompileProgram("EVERYOP", flags), std::vector<std::string>{"exit 0"}) << flags;
    std::string zrv = std::string(flags) + " /ZRV";
    EXPECT_EQ(CompileProgram("ZRVOPS", zrv), std::vector<std::string>{"exit 0"}) << zrv;
  }
  // The same run does report a refused instruction.
  EXPECT_EQ(CompileProgram("EVERYOP", "/K64 /ZRV"),
            (std::vector<std::string>{"exit 3", "EVERYOP.PRG(143): Instruction not valid for ZRV logic",
                                      "box: Found N. 1 errors: view error file EVERYOP.ERR"}));
}

}  // namespace
