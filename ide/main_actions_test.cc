#include "ide/main_actions.h"

#include <gtest/gtest.h>

#include "ide/ide_fakes.h"

namespace {

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Fs.Put(Ide_.IniFile(),
           "SETUP=C:\\IDE\\A.SET\r\nMAIN_DIALOG_POS_X=10\r\nMAIN_DIALOG_POS_Y=20\r\n"
           "T64_OPTIONS=/B38400 /K64 /E /T20\r\n");
    Fs.Put(Ide_.SetupFile, "PROGRAM=C:\\W\\TEST.PRG\r\nLOGIC=T64\r\nPORT=COM2\r\n");
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const std::string& entry : Starter.Log) {
      std::size_t a = entry.find('|');
      lines.push_back(entry.substr(a + 1, entry.find('|', a + 1) - a - 1));
    }
    Starter.Log.clear();
    return lines;
  }

  MemoryFileSystem Fs;
  FakeUi Ui;
  Ide Ide_{Fs, Ui, "C:\\IDE\\", "C:\\IDE\\A.SET"};
  FakeStarter Starter;
  std::vector<RunButtonState> Captions;
  MainActions Actions{Ide_, Starter, [this](RunButtonState s) { Captions.push_back(s); }};
};

const char kClean[] = "TOTAL ERRORS.............. 0\r\n\r\n";
const char kThreeErrors[] = "TOTAL ERRORS.............. 3\r\n\r\n";

TEST_F(MainWindow, DownloadNeedsACleanErrorList) {
  Actions.Download();
  EXPECT_TRUE(Lines().empty());
  std::vector<FakeUi::Shown> expected = {
      {"stop", "Verify error", "Error file C:\\W\\TEST.ERR not found."},
      {"stop", "Verify error", "Found compiler error: view error file"},
  };
  EXPECT_EQ(Ui.Shown_, expected);

  Ui.Shown_.clear();
  Fs.Put("C:\\W\\TEST.ERR", kThreeErrors);
  Actions.Download();
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Ui.Shown_, std::vector<FakeUi::Shown>(expected.begin() + 1, expected.end()));

  Ui.Shown_.clear();
  Actions.Run();  // caption STOP; a clean download turns it back to RUN
  Fs.Put("C:\\W\\TEST.ERR", kClean);
  Actions.Download();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"RUN /P2 /B38400 ", "DOWNLOAD /P2 /B38400 /K64 C:\\W\\TEST"}));
  EXPECT_EQ(Actions.run_state(), RunButtonState::kRun);
  EXPECT_TRUE(Ui.Shown_.empty());
}

TEST_F(MainWindow, RunAlternatesWithStopAndChangesTheCaptionFirst) {
  Actions.Run();
  EXPECT_EQ(Captions, std::vector<RunButtonState>{RunButtonState::kStop});
  Actions.Run();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"RUN /P2 /B38400 ", "STOP /P2 /B38400 "}));
  EXPECT_EQ(Actions.run_state(), RunButtonState::kRun);
  EXPECT_EQ(RunCaption(Actions.run_state()), "RUN");
}

TEST_F(MainWindow, AutoCompilesDownloadsAndRunsOnlyAfterACleanCompile) {
  std::string tail = kThreeErrors;  // what the compile writes
  Starter.OnStart = [&](const ToolStart& s) {
    if (s.Program == "COMPILE") Fs.Put("C:\\W\\TEST.ERR", tail);
  };
  Actions.Auto();
  EXPECT_EQ(Lines(), std::vector<std::string>{"COMPILE /K64 /E /T20 C:\\W\\TEST"});
  EXPECT_EQ(Actions.run_state(), RunButtonState::kRun);
  EXPECT_TRUE(Captions.empty());
  EXPECT_TRUE(Ui.Shown_.empty());

  tail = kClean;
  Actions.Auto();
  EXPECT_EQ(Starter.Folder, "C:\\W\\");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"COMPILE /K64 /E /T20 C:\\W\\TEST",
                                               "DOWNLOAD /P2 /B38400 /K64 C:\\W\\TEST", "RUN /P2 /B38400 "}));
  EXPECT_EQ(Actions.run_state(), RunButtonState::kStop);
}

TEST_F(MainWindow, AProgramThatCannotBeStartedIsReportedAndChangesNoState) {
  const FakeUi::Shown kNoDownload{"stop", "Error", "Program DOWNLOAD could not be started"};
  const FakeUi::Shown kNoRun{"stop", "Error", "Program RUN could not be started"};
  Fs.Put("C:\\W\\TEST.ERR", kClean);
  Starter.Missing = {"DOWNLOAD", "RUN"};
  Starter.OnStart = [this](const ToolStart&) { Fs.Put("C:\\W\\TEST.ERR", kClean); };

  Actions.Run();  // RUN missing: the caption shows STOP while it starts, then RUN again
  EXPECT_EQ(Actions.run_state(), RunButtonState::kRun);
  EXPECT_EQ(Captions, (std::vector<RunButtonState>{RunButtonState::kStop, RunButtonState::kRun}));
  Starter.Missing = {"DOWNLOAD"};
  Actions.Run();
  Captions.clear();
  Actions.Download();  // the caption stays STOP
  EXPECT_EQ(Actions.run_state(), RunButtonState::kStop);
  EXPECT_TRUE(Captions.empty());
  EXPECT_EQ(Ui.Shown_, (std::vector<FakeUi::Shown>{kNoRun, kNoDownload}));

  Ui.Shown_.clear();
  Actions.Run();  // STOP: back to RUN
  Lines();
  Actions.Auto();  // ends after the box: no RUN after a DOWNLOAD that never ran
  EXPECT_EQ(Lines(), std::vector<std::string>{"COMPILE /K64 /E /T20 C:\\W\\TEST"});
  EXPECT_EQ(Ui.Shown_, std::vector<FakeUi::Shown>{kNoDownload});
  EXPECT_EQ(Actions.run_state(), RunButtonState::kRun);

  Ui.Shown_.clear();
  Starter.Missing = {"COMPILE"};
  Actions.Auto();
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Ui.Shown_,
            (std::vector<FakeUi::Shown>{{"stop", "Error", "Program COMPILE could not be started"}}));
}

// A batch file would be run by the command interpreter with the command line.
TEST_F(MainWindow, BatchFilesAreRefused) {
  for (const char* editor : {"C:\\ED\\EDIT.BAT", "\"C:\\MY ED\\Edit.cmd\""}) {
    Fs.Put(Ide_.SetupFile,
           Fs.Contents(Ide_.SetupFile).value_or("") + std::string("EDITOR=") + editor + "\r\n");
    Actions.StartTool(Tool::kEdit);
    Fs.Put(Ide_.SetupFile, "PROGRAM=C:\\W\\TEST.PRG\r\nLOGIC=T64\r\nPORT=COM2\r\n");
    EXPECT_TRUE(Lines().empty()) << editor;
    EXPECT_EQ(Ui.Shown_, (std::vector<FakeUi::Shown>{
                             {"stop", "Error", std::string("Program ") + editor + " could not be started"}}));
    Ui.Shown_.clear();
  }
}

// COMPILE deletes the old error list first and is judged by its exit code,
// so that a run that ended before writing its error list never lets the
// old object be sent.
TEST_F(MainWindow, ACompileThatFailedEarlyLeavesNoCleanErrorList) {
  const std::vector<FakeUi::Shown> kNoErrorList = {
      {"stop", "Verify error", "Error file C:\\W\\TEST.ERR not found."},
      {"stop", "Verify error", "Found compiler error: view error file"}};
  Fs.Put("C:\\W\\TEST.ERR", kClean);  // from the good compile before
  Starter.ExitCodes["COMPILE"] = 3;   // a missing source: no error list written
  EXPECT_FALSE(Actions.Compile());
  EXPECT_FALSE(Fs.Has("C:\\W\\TEST.ERR"));
  Actions.Download();
  EXPECT_EQ(Ui.Shown_, kNoErrorList);
  Ui.Shown_.clear();
  Actions.Auto();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"COMPILE /K64 /E /T20 C:\\W\\TEST",
                                               "COMPILE /K64 /E /T20 C:\\W\\TEST"}));
  EXPECT_TRUE(Ui.Shown_.empty());

  // A run that ended with an error code after a clean-looking list is failed too.
  Starter.ExitCodes["COMPILE"] = 4;
  Starter.OnStart = [this](const ToolStart&) { Fs.Put("C:\\W\\TEST.ERR", kClean); };
  Actions.Auto();
  EXPECT_EQ(Lines().size(), 1u);
  Actions.Download();
  EXPECT_EQ(Ui.Shown_, std::vector<FakeUi::Shown>(kNoErrorList.begin() + 1, kNoErrorList.end()));
  EXPECT_TRUE(Lines().empty());

  Starter.ExitCodes["COMPILE"] = 0;
  EXPECT_TRUE(Actions.Compile());
  Actions.Download();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"COMPILE /K64 /E /T20 C:\\W\\TEST",
                                               "DOWNLOAD /P2 /B38400 /K64 C:\\W\\TEST"}));
}

// An old error list that cannot be removed would pass for the list of the
// next compile: the compile is refused and AUTO stops there.
TEST_F(MainWindow, AnOldErrorListThatCannotBeRemovedStopsTheCompile) {
  const std::vector<FakeUi::Shown> kNotWritten = {
      {"stop", "Error", "File C:\\W\\TEST.ERR could not be written"}};
  Fs.Put("C:\\W\\TEST.ERR", kClean);
  Fs.FailNth(MemoryFileSystem::Operation::kRemove, 1);
  EXPECT_FALSE(Actions.Compile());
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Ui.Shown_, kNotWritten);
  Ui.Shown_.clear();
  Actions.Download();  // the old clean list does not stand for this compile
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Ui.Shown_,
            (std::vector<FakeUi::Shown>{{"stop", "Verify error", "Found compiler error: view error file"}}));

  Ui.Shown_.clear();
  Fs.FailNth(MemoryFileSystem::Operation::kRemove, 1);
  Actions.Auto();
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Ui.Shown_, kNotWritten);
  EXPECT_EQ(Actions.run_state(), RunButtonState::kRun);

  // Once it is removed, or when there is none, the compile runs.
  Ui.Shown_.clear();
  EXPECT_TRUE(Actions.Compile());
  EXPECT_TRUE(Actions.Compile());
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_TRUE(Ui.Shown_.empty());
}

// A missing or empty program value leaves nothing to start: the command line
// would begin with a data value. The "Item ... not found" box is the only one.
TEST_F(MainWindow, AnEmptyProgramValueStartsNothing) {
  const struct {
    Tool Tool_;
    const char* Key;
  } tools[] = {{Tool::kEdit, "EDITOR"},
               {Tool::kMonitor, "MONITOR"},
               {Tool::kUser1, "USER_1"},
               {Tool::kUser2, "USER_2"}};
  const std::string setup = "PROGRAM=C:\\W\\TEST.PRG\r\nLOGIC=T64\r\nPORT=COM2\r\n";
  for (const char* value : {static_cast<const char*>(nullptr), "", "\"\""}) {
    for (const auto& t : tools) {
      Fs.Put(Ide_.SetupFile, value ? setup + t.Key + "=" + value + "\r\n" : setup);
      Starter.Folder = "<unchanged>";
      Actions.StartTool(t.Tool_);
      EXPECT_TRUE(Starter.Log.empty()) << t.Key << " " << (value ? value : "missing");
      EXPECT_EQ(Starter.Folder, "<unchanged>") << t.Key;
      std::vector<FakeUi::Shown> expected;
      if (!value)
        expected.push_back({"stop", "Configuration read", std::string("Item ") + t.Key + " not found"});
      EXPECT_EQ(Ui.Shown_, expected) << t.Key << " " << (value ? value : "missing");
      Ui.Shown_.clear();
      Starter.Log.clear();
    }
  }
}

TEST_F(MainWindow, HelpOpensTheManualInTheIdeFolder) {
  Actions.Help();
  EXPECT_EQ(Starter.Opened, std::vector<std::string>{"C:\\IDE\\TAVROW32.PDF"});
}

TEST_F(MainWindow, StoredPositionAndItsOffScreenRule) {
  const DialogSize size{50, 140};
  auto screen = [](int width, int height) { return ScreenLayout{width, height, {{0, 0, width, height}}}; };
  EXPECT_EQ(OpeningPosition(Ide_, screen(100, 100), size).X, 10);
  EXPECT_EQ(OpeningPosition(Ide_, screen(11, 21), size).Y, 20);
  DialogPoint beyond = OpeningPosition(Ide_, screen(9, 100), size);
  EXPECT_EQ(beyond.X, 1);
  EXPECT_EQ(beyond.Y, 1);
  EXPECT_NE(Fs.Contents(Ide_.IniFile()).value_or("").find("MAIN_DIALOG_POS_X=1\r\nMAIN_DIALOG_POS_Y=1\r\n"),
            std::string::npos);

  StorePosition(Ide_, {-3, 250});
  EXPECT_NE(
      Fs.Contents(Ide_.IniFile()).value_or("").find("MAIN_DIALOG_POS_X=-3\r\nMAIN_DIALOG_POS_Y=250\r\n"),
      std::string::npos);
  for (const char* text : {"", "12A", " 5", "99999999999"}) EXPECT_EQ(ParsePosition(text), 0) << text;
  EXPECT_EQ(ParsePosition("-7"), -7);
}

TEST_F(MainWindow, AStoredPositionOnNoMonitorOpensAtOneOne) {
  // Dialog units; the main monitor is 200 x 150 and the window 50 x 140.
  const DialogRect main{0, 0, 200, 150};
  const DialogRect left{-160, 0, 0, 120};
  const DialogRect above{0, -150, 200, 0};
  const struct {
    int X, Y;
    std::vector<DialogRect> Monitors;
    bool Kept;
  } cases[] = {
      {-5000, 20, {main}, false},
      {20, -5000, {main}, false},
      {-49, 20, {main}, true},   // one unit of the window still on the monitor
      {-50, 20, {main}, false},  // right edge exactly at the monitor's left
      {20, -139, {main}, true},
      {20, -140, {main}, false},
      {-150, 20, {main, left}, true},
      {-150, 100, {main, left}, true},
      {-5000, 20, {main, left}, false},
      {20, -100, {main, above}, true},
      // Inside the box round both monitors, but on neither of them.
      {-150, 10, {main, {-160, -150, 0, 0}}, false},
      // Beyond the main monitor's width, as before, even onto a monitor right of it.
      {201, 20, {main, {200, 0, 400, 150}}, false},
      {200, 20, {main, {200, 0, 400, 150}}, true},
  };
  for (const auto& c : cases) {
    const std::string stored =
        "MAIN_DIALOG_POS_X=" + std::to_string(c.X) + "\r\nMAIN_DIALOG_POS_Y=" + std::to_string(c.Y) + "\r\n";
    Fs.Put(Ide_.IniFile(), stored);
    DialogPoint at = OpeningPosition(Ide_, ScreenLayout{200, 150, c.Monitors}, DialogSize{50, 140});
    DialogPoint expected = c.Kept ? DialogPoint{c.X, c.Y} : DialogPoint{1, 1};
    EXPECT_EQ(at.X, expected.X) << c.X << "," << c.Y;
    EXPECT_EQ(at.Y, expected.Y) << c.X << "," << c.Y;
    EXPECT_EQ(Fs.Contents(Ide_.IniFile()).value_or(""),
              c.Kept ? stored : "MAIN_DIALOG_POS_X=1\r\nMAIN_DIALOG_POS_Y=1\r\n")
        << c.X << "," << c.Y;
  }
  EXPECT_TRUE(Ui.Shown_.empty());
}

// A read-only TAVROW32.INI refuses both position keys alike: one box when
// the window opens and one when it closes. A missing key is still reported
// per key.
TEST_F(MainWindow, APositionRefusedByTheWholeFileIsShownOncePerOccasion) {
  const FakeUi::Shown kRefused{"stop", "Configuration write",
                               "File C:\\IDE\\TAVROW32.INI could not be written"};
  const ScreenLayout small{9, 9, {{0, 0, 9, 9}}};
  Fs.SetReadOnly(Ide_.IniFile(), true);
  const std::string before = Fs.Contents(Ide_.IniFile()).value_or("");
  StorePosition(Ide_, {30, 40});
  EXPECT_EQ(Ui.Shown_, std::vector<FakeUi::Shown>{kRefused});
  Ui.Shown_.clear();
  StorePosition(Ide_, {30, 40});  // the next close says it again
  EXPECT_EQ(Ui.Shown_, std::vector<FakeUi::Shown>{kRefused});

  // The opening: the fallback to DEFAULT.SET and the reset position share one box.
  Ui.Shown_.clear();
  Fs.Remove(Ide_.SetupFile);
  ASSERT_TRUE(StartupCheck(Ide_, "C:\\IDE"));
  OpeningPosition(Ide_, small, DialogSize{50, 140});
  EXPECT_EQ(
      Ui.Shown_,
      (std::vector<FakeUi::Shown>{
          {"info", "Startup verify", "Setup file C:\\IDE\\A.SET not existing. Used DEFAULT.SET"}, kRefused}));
  EXPECT_EQ(Fs.Contents(Ide_.IniFile()).value_or(""), before);

  Ui.Shown_.clear();
  Fs.SetReadOnly(Ide_.IniFile(), false);
  Fs.Put(Ide_.IniFile(), "SETUP=C:\\IDE\\A.SET\r\n");
  StorePosition(Ide_, {30, 40});
  EXPECT_EQ(Ui.Shown_, (std::vector<FakeUi::Shown>{
                           {"stop", "Configuration write", "Item MAIN_DIALOG_POS_X not found"},
                           {"stop", "Configuration write", "Item MAIN_DIALOG_POS_Y not found"}}));
}

}  // namespace
