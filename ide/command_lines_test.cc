#include "ide/command_lines.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "ide/config_file.h"
#include "ide/ide_fakes.h"
#include "ide/main_actions.h"

namespace {

TEST(CommandLines, StripExtensionAndFolderOf) {
  const struct {
    const char* Path;
    const char* Stripped;
    const char* Folder;
  } cases[] = {
      {"C:\\WORK\\TEST.PRG", "C:\\WORK\\TEST", "C:\\WORK\\"},
      {"C:\\A.B\\TEST", "C:\\A", "C:\\A.B\\"},
      {"C:TEST", "", "C:"},
      {".PRG", "", ".P"},
      {"A.", "A", "A."},
      {"C:\\TEST.PRG", "C:\\TEST", "C:\\"},
      {"\\\\", "", "\\\\"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripExtension(c.Path), c.Stripped) << c.Path;
    EXPECT_EQ(FolderOf(c.Path), c.Folder) << c.Path;
  }
}

TEST(CommandLines, OnlyACleanStatisticsTailAllowsADownload) {
  EXPECT_FALSE(ErrorListFailed("TOTAL ERRORS.............. 0\r\n\r\n"));
  EXPECT_TRUE(ErrorListFailed("TOTAL ERRORS.............. 3\r\n\r\n"));
  EXPECT_TRUE(ErrorListFailed("TOTAL ERRORS.............. 10\r\n\r\n"));
  EXPECT_TRUE(ErrorListFailed("ERRORS 0\r\n"));  // stopped before the statistics
  EXPECT_TRUE(ErrorListFailed(" 0\r\n"));
  EXPECT_FALSE(ErrorListFailed(" 0\r\n\r\n"));
  EXPECT_TRUE(ErrorListFailed(""));
}

std::string ReadExample(const char* name) {
  std::ifstream in(std::string(TAVRO_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The example INI and default setup, installed in C:\TAVROW32\EXAMPLE.
class ExampleSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    Fs.Put(Ide_.IniFile(), ReadExample("TAVROW32.INI"));
    Fs.Put(Ide_.SetupFile, ReadExample("DEFAULT.SET"));
    ASSERT_FALSE(Fs.Contents(Ide_.IniFile()).value_or("").empty());
    ASSERT_FALSE(Fs.Contents(Ide_.SetupFile).value_or("").empty());
  }
  void Set(std::string_view key, std::string_view value) {
    ASSERT_TRUE(WriteConfigItem(Fs, Ui, Ide_.SetupFile, key, value));
  }
  std::string Start(Tool tool) {
    Starter.Log.clear();
    Actions.StartTool(tool);
    return Starter.Log.at(0);
  }

  MemoryFileSystem Fs;
  FakeUi Ui;
  Ide Ide_{Fs, Ui, "C:\\TAVROW32\\EXAMPLE\\", "C:\\TAVROW32\\EXAMPLE\\DEFAULT.SET"};
  FakeStarter Starter;
  MainActions Actions{Ide_, Starter, nullptr};
};

TEST_F(ExampleSetup, EveryToolGetsItsCommandLine) {
  Starter.Folder = "<unchanged>";
  // Folder | command line | program | wait; the folder stays until changed.
  const struct {
    Tool Tool_;
    const char* Expected;
  } cases[] = {
      {Tool::kEdit,
       "<unchanged>|C:\\WINDOWS\\NOTEPAD.EXE C:\\TAVROW32\\EXAMPLE\\TEST.PRG|"
       "C:\\WINDOWS\\NOTEPAD.EXE|nowait"},
      {Tool::kCompile,
       "C:\\TAVROW32\\EXAMPLE\\|COMPILE /K64 /E /T20 C:\\TAVROW32\\EXAMPLE\\TEST|COMPILE|wait"},
      {Tool::kDownload,
       "C:\\TAVROW32\\EXAMPLE\\|DOWNLOAD /P2 /B38400 /K64 C:\\TAVROW32\\EXAMPLE\\TEST|DOWNLOAD|wait"},
      {Tool::kRun, "C:\\TAVROW32\\EXAMPLE\\|RUN /P2 /B38400 |RUN|wait"},
      {Tool::kStop, "C:\\TAVROW32\\EXAMPLE\\|STOP /P2 /B38400 |STOP|wait"},
      {Tool::kMonitor,
       "C:\\TAVROW32\\EXAMPLE|C:\\TAVROW32\\MONITOR.EXE /P2 /B38400 C:\\TAVROW32\\EXAMPLE\\TEST|"
       "C:\\TAVROW32\\MONITOR.EXE|nowait"},
      {Tool::kUpload,
       "C:\\TAVROW32\\EXAMPLE|UPLOAD /P2 /B38400 /K64 /W1234 C:\\TAVROW32\\EXAMPLE\\TEST|UPLOAD|wait"},
      {Tool::kCompare,
       "C:\\TAVROW32\\EXAMPLE|COMPARE /P2 /B38400 /K64 /W1234 C:\\TAVROW32\\EXAMPLE\\TEST|COMPARE|"
       "wait"},
      {Tool::kBackup,
       "C:\\TAVROW32\\EXAMPLE|BACKUP /P2 /B38400 /SH0 /EH1023 /SX0 /EX8191 "
       "C:\\TAVROW32\\EXAMPLE\\TEST|BACKUP|wait"},
      {Tool::kRestore,
       "C:\\TAVROW32\\EXAMPLE|RESTORE /P2 /B38400 /SH0 /EH1023 /SX0 /EX8191 "
       "C:\\TAVROW32\\EXAMPLE\\TEST|RESTORE|wait"},
      {Tool::kTimeSync, "C:\\TAVROW32\\EXAMPLE|TIMESYNC /P2 /B38400 |TIMESYNC|wait"},
      {Tool::kStopping, "C:\\TAVROW32\\EXAMPLE|STOPPING /P2 /B38400 |STOPPING|wait"},
      {Tool::kUser1, "C:\\TAVROW32\\|C:\\TAVROW32\\USER_1.EXE|C:\\TAVROW32\\USER_1.EXE|nowait"},
      {Tool::kUser2, "C:\\TAVROW32\\|C:\\TAVROW32\\USER_2.EXE|C:\\TAVROW32\\USER_2.EXE|nowait"},
  };
  for (const auto& c : cases) EXPECT_EQ(Start(c.Tool_), c.Expected);
  EXPECT_TRUE(Ui.Shown_.empty());
}

TEST_F(ExampleSetup, OptionsFollowTheLogicType) {
  Set("LOGIC", "T256");
  EXPECT_EQ(Start(Tool::kCompile),
            "C:\\TAVROW32\\EXAMPLE\\|COMPILE /K256 /E /X /T40 /ZRV C:\\TAVROW32\\EXAMPLE\\TEST|"
            "COMPILE|wait");
  Set("LOGIC", "T64X");
  EXPECT_EQ(Start(Tool::kRestore),
            "C:\\TAVROW32\\EXAMPLE\\|RESTORE /P2 /B38400 /X /SH0 /EH1023 /SX0 /EX8191 "
            "C:\\TAVROW32\\EXAMPLE\\TEST|RESTORE|wait");
  // No /B word: the port digit and one trailing blank.
  ASSERT_TRUE(WriteConfigItem(Fs, Ui, Ide_.IniFile(), "T32_OPTIONS", "/K32"));
  Set("LOGIC", "T32");
  Set("PORT", "COM7");
  EXPECT_EQ(Start(Tool::kRun), "C:\\TAVROW32\\EXAMPLE\\|RUN /P7 |RUN|wait");
  EXPECT_TRUE(Ui.Shown_.empty());
}

// Paths with a blank become one quoted word; option values stay as they are.
TEST_F(ExampleSetup, PathsWithBlanksAreQuoted) {
  Set("EDITOR", "C:\\PROGRAM FILES\\ED\\ED.EXE");
  Set("PROGRAM", "C:\\WORK A\\PROG 1.PRG");
  Set("MONITOR", "\"C:\\MY TOOLS\\MON.EXE\"");  // quoted by the user already
  Set("USER_1", "C:\\MY TOOLS\\U1.EXE");
  Set("PASSWORD", "A B");
  Set("START_H", "1 2");
  const std::string p = "\"C:\\WORK A\\PROG 1\"";
  const struct {
    Tool Tool_;
    std::string Expected;
  } cases[] = {
      {Tool::kEdit,
       "|\"C:\\PROGRAM FILES\\ED\\ED.EXE\" \"C:\\WORK A\\PROG 1.PRG\"|"
       "C:\\PROGRAM FILES\\ED\\ED.EXE|nowait"},
      {Tool::kCompile, "C:\\WORK A\\|COMPILE /K64 /E /T20 " + p + "|COMPILE|wait"},
      {Tool::kDownload, "C:\\WORK A\\|DOWNLOAD /P2 /B38400 /K64 " + p + "|DOWNLOAD|wait"},
      {Tool::kMonitor, "C:\\TAVROW32\\EXAMPLE|\"C:\\MY TOOLS\\MON.EXE\" /P2 /B38400 " + p +
                           "|\"C:\\MY TOOLS\\MON.EXE\"|nowait"},
      {Tool::kUpload, "C:\\TAVROW32\\EXAMPLE|UPLOAD /P2 /B38400 /K64 /WA B " + p + "|UPLOAD|wait"},
      {Tool::kCompare, "C:\\TAVROW32\\EXAMPLE|COMPARE /P2 /B38400 /K64 /WA B " + p + "|COMPARE|wait"},
      {Tool::kBackup,
       "C:\\TAVROW32\\EXAMPLE|BACKUP /P2 /B38400 /SH1 2 /EH1023 /SX0 /EX8191 " + p + "|BACKUP|wait"},
      {Tool::kRestore,
       "C:\\TAVROW32\\EXAMPLE|RESTORE /P2 /B38400 /SH1 2 /EH1023 /SX0 /EX8191 " + p + "|RESTORE|wait"},
      {Tool::kUser1, "C:\\MY TOOLS\\|\"C:\\MY TOOLS\\U1.EXE\"|C:\\MY TOOLS\\U1.EXE|nowait"},
  };
  for (const auto& c : cases) EXPECT_EQ(Start(c.Tool_), c.Expected);
}

TEST(CommandLines, QuotedWordsUnquotedPathsAndBatchFiles) {
  EXPECT_EQ(QuotedWord("C:\\WORK\\TEST"), "C:\\WORK\\TEST");
  EXPECT_EQ(QuotedWord("C:\\WORK A\\TEST"), "\"C:\\WORK A\\TEST\"");
  EXPECT_EQ(QuotedWord("\"C:\\WORK A\\TEST\""), "\"C:\\WORK A\\TEST\"");
  EXPECT_EQ(QuotedWord(""), "");
  const struct {
    const char* Value;
    const char* Path;
  } paths[] = {
      {"\"C:\\A B\\ED.EXE\"", "C:\\A B\\ED.EXE"},
      {"C:\\A B\\ED.EXE", "C:\\A B\\ED.EXE"},
      {"\"\"", ""},
      {"\"", "\""},
      {"\"C:\\A\" \"B\"", "\"C:\\A\" \"B\""},  // two quoted words, not one enclosed value
      {"\"C:\\ED.EXE\" /X", "\"C:\\ED.EXE\" /X"},
      {"C:\\\"A\"", "C:\\\"A\""},
  };
  for (const auto& p : paths) EXPECT_EQ(UnquotedPath(p.Value), p.Path) << p.Value;
  for (const char* path : {"C:\\X\\GO.BAT", "C:\\X\\go.bat", "RUN.Cmd"})
    EXPECT_TRUE(IsBatchFile(path)) << path;
  for (const char* path : {"C:\\X\\GO.EXE", "C:\\X.BAT\\GO", "GO.BATCH", "BAT", ""})
    EXPECT_FALSE(IsBatchFile(path)) << path;
}

// A value wholly enclosed in quotes is the path inside them wherever it is
// used: command lines, working folders, the error list.
TEST_F(ExampleSetup, QuotedValuesMeanThePathInside) {
  Set("PROGRAM", "\"C:\\WORK A\\PROG 1.PRG\"");
  Set("EDITOR", "\"C:\\ED\\ED.EXE\"");
  Set("MONITOR", "\"C:\\MY TOOLS\\MON.EXE\"");
  Set("USER_1", "\"C:\\AUDIT\\MY ED\\ED.EXE\"");
  const std::string p = "\"C:\\WORK A\\PROG 1\"";
  Starter.Folder = "<unchanged>";
  const struct {
    Tool Tool_;
    std::string Expected;
  } cases[] = {
      {Tool::kEdit, "<unchanged>|C:\\ED\\ED.EXE \"C:\\WORK A\\PROG 1.PRG\"|\"C:\\ED\\ED.EXE\"|nowait"},
      {Tool::kCompile, "C:\\WORK A\\|COMPILE /K64 /E /T20 " + p + "|COMPILE|wait"},
      {Tool::kMonitor, "C:\\TAVROW32\\EXAMPLE|\"C:\\MY TOOLS\\MON.EXE\" /P2 /B38400 " + p +
                           "|\"C:\\MY TOOLS\\MON.EXE\"|nowait"},
      {Tool::kUser1, "C:\\AUDIT\\MY ED\\|\"C:\\AUDIT\\MY ED\\ED.EXE\"|\"C:\\AUDIT\\MY ED\\ED.EXE\"|nowait"},
  };
  for (const auto& c : cases) EXPECT_EQ(Start(c.Tool_), c.Expected);
  EXPECT_TRUE(Ui.Shown_.empty());

  // DOWNLOAD reads the error list beside the program and passes P as one word.
  Fs.Put("C:\\WORK A\\PROG 1.ERR", "TOTAL ERRORS.............. 0\r\n\r\n");
  Starter.Log.clear();
  Actions.Download();
  EXPECT_EQ(Starter.Log,
            std::vector<std::string>{"C:\\AUDIT\\MY ED\\|DOWNLOAD /P2 /B38400 /K64 " + p + "|DOWNLOAD|wait"});
  EXPECT_TRUE(Ui.Shown_.empty());
}

TEST_F(ExampleSetup, MissingItemsLeaveGapsAfterTheirMessages) {
  Fs.Put(Ide_.SetupFile, "PROGRAM=C:\\W\\T.PRG\r\nLOGIC=T64\r\n");
  EXPECT_EQ(Start(Tool::kDownload), "|DOWNLOAD /P /B38400 /K64 C:\\W\\T|DOWNLOAD|wait");
  ASSERT_EQ(Ui.Shown_.size(), 1u);
  EXPECT_EQ(Ui.Shown_[0], (FakeUi::Shown{"stop", "Configuration read", "Item PORT not found"}));
}

// The boxes come in the order the items stand in the command line.
TEST_F(ExampleSetup, MissingItemsAreReportedFromLeftToRight) {
  Fs.Put(Ide_.SetupFile, "LOGIC=T64\r\n");
  Start(Tool::kUpload);
  Start(Tool::kBackup);
  std::vector<std::string> items;
  for (const FakeUi::Shown& shown : Ui.Shown_) items.push_back(shown.Text);
  EXPECT_EQ(items, (std::vector<std::string>{
                       "Item PORT not found", "Item PASSWORD not found", "Item PROGRAM not found",
                       "Item PORT not found", "Item START_H not found", "Item END_H not found",
                       "Item START_X not found", "Item END_X not found", "Item PROGRAM not found"}));
}

}  // namespace
