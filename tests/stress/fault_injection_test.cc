// Every create, write, rename and close that a compile or a configuration
// write performs is made to fail in turn: the run must end as a failure with
// its message, leave the earlier object (or configuration) file exactly as it
// was, leave no temporary file, and never claim success.
#include <gtest/gtest.h>

#include "ide/config_file.h"
#include "ide/ide_fakes.h"
#include "tests/stress/stress_harness.h"

namespace {

using Op = MemoryFileSystem::Operation;

const char* OpName(Op op) {
  switch (op) {
    case Op::kCreate: return "create";
    case Op::kWrite: return "write";
    case Op::kRename: return "rename";
    case Op::kClose: return "close";
  }
  return "?";
}

constexpr Op kOps[] = {Op::kCreate, Op::kWrite, Op::kRename, Op::kClose};

const char* const kOldObject = "object file of the last good compile";

// A program that writes every file: error list, object, labels and listing.
void PutProgram(MemoryFileSystem& files) {
  files.Put("PROG.PRG",
            "START = M.0.0   ' start button\r\n"
            "MOTOR = M.0.1   ' motor\r\n"
            "LD START\r\nOR MOTOR\r\nOUT MOTOR\r\nINCLUDE PART\r\nGOSUB SUB\r\nEND\r\n"
            "SUB:\r\nLD M.2.0\r\nMOV2 M.10 K.1000\r\nRET\r\n");
  files.Put("PART.PRG", "LD M.1.0\r\nOUT M.1.1\r\n");
  files.Put("PROG.OBJ", kOldObject);
}

// Runs the compile once for every operation of each kind that a clean
// compile performs, with that operation failing, and hands each run to `check`.
template <typename Check>
void ForEveryFailure(Check check) {
  CompileRun clean;
  PutProgram(clean.Files);
  ASSERT_EQ(clean.Compile("/K64 /L PROG"), kCompileOk) << clean.File("PROG.ERR");
  ASSERT_TRUE(clean.Files.Has("PROG.LST") && clean.Files.Has("PROG.LBL"));
  const std::map<Op, int> totals = clean.Counted.Counts;
  ASSERT_GE(totals.at(Op::kCreate), 4);  // ERR, OBJ, LBL and LST
  ASSERT_GE(totals.at(Op::kRename), 3);
  for (Op op : kOps) {
    for (int n = 1; n <= totals.at(op); ++n) {
      SCOPED_TRACE(std::string(OpName(op)) + " number " + std::to_string(n));
      CompileRun run;
      PutProgram(run.Files);
      run.Files.FailNth(op, n);
      EXPECT_EQ(run.Compile("/K64 /L PROG"), kCompileFailed);
      check(run, clean);
    }
  }
  // One past the last operation of each kind fails nothing.
  for (Op op : kOps) {
    CompileRun run;
    PutProgram(run.Files);
    run.Files.FailNth(op, totals.at(op) + 1);
    EXPECT_EQ(run.Compile("/K64 /L PROG"), kCompileOk) << OpName(op);
    EXPECT_TRUE(run.File("PROG.OBJ") == clean.File("PROG.OBJ"));
  }
}

TEST(CompileFaults, EveryFailedFileOperationEndsTheRunWithItsFatalMessage) {
  ForEveryFailure([](const CompileRun& run, const CompileRun& clean) {
    ASSERT_EQ(run.Boxes.size(), 1u);
    EXPECT_EQ(run.Boxes[0].rfind("Error|Fatal Error (", 0), 0u) << run.Boxes[0];
    EXPECT_FALSE(run.AnyTemporary());
    // Never half a file: the earlier object file, or the complete new one.
    const std::string obj = run.File("PROG.OBJ");
    EXPECT_TRUE(obj == kOldObject || obj == clean.File("PROG.OBJ"))
        << "object file of " << obj.size() << " bytes";
  });
}

// A run that fails anywhere in its output step leaves the earlier object
// file as it was: the object file replaces it only as the very last step.
TEST(CompileFaults, EveryFailedFileOperationLeavesTheEarlierObjectFile) {
  ForEveryFailure([](const CompileRun& run, const CompileRun&) {
    EXPECT_TRUE(run.File("PROG.OBJ") == kOldObject) << "the object file changed";
  });
}

// The IDE takes an error list that ends with " 0" as a good compile and goes
// on to download the object file: after a fatal failure the list must not end
// so, wherever the failure came.
TEST(CompileFaults, AFatalFailureNeverLeavesAnErrorListThatReportsSuccess) {
  ForEveryFailure(
      [](const CompileRun& run, const CompileRun&) { EXPECT_FALSE(ReportsSuccess(run.File("PROG.ERR"))); });
}

TEST(CompileFaults, AProgramWithErrorsLeavesTheObjectFileAlone) {
  CompileRun run;
  PutProgram(run.Files);
  run.Files.Put("PROG.PRG", "LD M.0.0\r\nNOSUCH\r\nEND\r\n");
  EXPECT_EQ(run.Compile("/K64 /L PROG"), kCompileFailed);
  EXPECT_TRUE(run.File("PROG.OBJ") == kOldObject);
  EXPECT_FALSE(run.Files.Has("PROG.LST"));
  EXPECT_FALSE(ReportsSuccess(run.File("PROG.ERR")));
}

const char* const kSetup = "[SETUP]\r\nPROGRAM=C:\\WORK\\TEST.PRG\r\nPORT=COM2\r\nLOGIC=T64\r\n";

TEST(ConfigWriteFaults, EveryFileOperationThatFailsLeavesTheFileAsItWas) {
  const std::string path = "C:\\TAVRO\\DEFAULT.SET";
  std::map<Op, int> totals;
  {
    MemoryFileSystem files;
    CountingFileSystem counted(files);
    files.Put(path, kSetup);
    FakeUi ui;
    ASSERT_TRUE(WriteConfigItem(counted, ui, path, "PORT", "COM5"));
    ASSERT_EQ(*files.Contents(path), "[SETUP]\r\nPROGRAM=C:\\WORK\\TEST.PRG\r\nPORT=COM5\r\nLOGIC=T64\r\n");
    totals = counted.Counts;
  }
  EXPECT_EQ(totals[Op::kRename], 1);  // through a temporary file
  for (Op op : kOps) {
    for (int n = 1; n <= totals[op]; ++n) {
      SCOPED_TRACE(std::string(OpName(op)) + " number " + std::to_string(n));
      MemoryFileSystem files;
      files.Put(path, kSetup);
      files.FailNth(op, n);
      FakeUi ui;
      EXPECT_FALSE(WriteConfigItem(files, ui, path, "PORT", "COM5"));
      EXPECT_EQ(*files.Contents(path), kSetup);
      EXPECT_EQ(files.Files().size(), 1u);  // no temporary file
      ASSERT_EQ(ui.Shown_.size(), 1u);
      EXPECT_EQ(ui.Shown_[0].Caption, "Configuration write");
    }
  }
}

}  // namespace
