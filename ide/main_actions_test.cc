#include "ide/main_actions.h"

#include <gtest/gtest.h>

#include "ide/ide_fakes.h"

namespace {

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    fs.Put(ide.IniFile(),
        "SETUP=C:\\IDE\\A.SET\r\nMAIN_DIALOG_POS_X=10\r\nMAIN_DIALOG_POS_Y=20\r\n"
        "T64_OPTIONS=/B38400 /K64 /E /T20\r\n");
    fs.Put(ide.setup_file, "PROGRAM=C:\\W\\TEST.PRG\r\nLOGIC=T64\r\nPORT=COM2\r\n");
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const std::string& entry : starter.log) {
      std::size_t a = entry.find('|');
      lines.push_back(entry.substr(a + 1, entry.find('|', a + 1) - a - 1));
    }
    starter.log.clear();
    return lines;
  }

  MemoryFileSystem fs;
  FakeUi ui;
  Ide ide{fs, ui, "C:\\IDE\\", "C:\\IDE\\A.SET"};
  FakeStarter starter;
  std::vector<RunButtonState> captions;
  MainActions actions{ide, starter, [this](RunButtonState s) { captions.push_back(s); }};
};

const char kClean[] = "TOTAL ERRORS.............. 0\r\n\r\n";
const char kThreeErrors[] = "TOTAL ERRORS.............. 3\r\n\r\n";

TEST_F(MainWindow, DownloadNeedsACleanErrorList) {
  actions.Download();
  EXPECT_TRUE(Lines().empty());
  std::vector<FakeUi::Shown> expected = {
      {"stop", "Verify error", "Error file C:\\W\\TEST.ERR not found."},
      {"stop", "Verify error", "Found compiler error: view error file"},
  };
  EXPECT_EQ(ui.shown, expected);

  ui.shown.clear();
  fs.Put("C:\\W\\TEST.ERR", kThreeErrors);
  actions.Download();
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(ui.shown, std::vector<FakeUi::Shown>(expected.begin() + 1, expected.end()));

  ui.shown.clear();
  actions.Run();  // caption STOP; a clean download turns it back to RUN
  fs.Put("C:\\W\\TEST.ERR", kClean);
  actions.Download();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"RUN /P2 /B38400 ", "DOWNLOAD /P2 /B38400 /K64 C:\\W\\TEST"}));
  EXPECT_EQ(actions.run_state(), RunButtonState::kRun);
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(MainWindow, RunAlternatesWithStopAndChangesTheCaptionFirst) {
  actions.Run();
  EXPECT_EQ(captions, std::vector<RunButtonState>{RunButtonState::kStop});
  actions.Run();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"RUN /P2 /B38400 ", "STOP /P2 /B38400 "}));
  EXPECT_EQ(actions.run_state(), RunButtonState::kRun);
  EXPECT_EQ(RunCaption(actions.run_state()), "RUN");
}

TEST_F(MainWindow, AutoCompilesDownloadsAndRunsOnlyAfterACleanCompile) {
  std::string tail = kThreeErrors;  // what the compile writes
  starter.on_start = [&](const ToolStart& s) {
    if (s.program == "COMPILE") fs.Put("C:\\W\\TEST.ERR", tail);
  };
  actions.Auto();
  EXPECT_EQ(Lines(), std::vector<std::string>{"COMPILE /K64 /E /T20 C:\\W\\TEST"});
  EXPECT_EQ(actions.run_state(), RunButtonState::kRun);
  EXPECT_TRUE(captions.empty());
  EXPECT_TRUE(ui.shown.empty());

  tail = kClean;
  actions.Auto();
  EXPECT_EQ(starter.folder, "C:\\W\\");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"COMPILE /K64 /E /T20 C:\\W\\TEST",
                                               "DOWNLOAD /P2 /B38400 /K64 C:\\W\\TEST",
                                               "RUN /P2 /B38400 "}));
  EXPECT_EQ(actions.run_state(), RunButtonState::kStop);
}

TEST_F(MainWindow, AProgramThatCannotBeStartedIsReportedAndChangesNoState) {
  const FakeUi::Shown kNoDownload{"stop", "Error", "Program DOWNLOAD could not be started"};
  const FakeUi::Shown kNoRun{"stop", "Error", "Program RUN could not be started"};
  fs.Put("C:\\W\\TEST.ERR", kClean);
  starter.missing = {"DOWNLOAD", "RUN"};
  starter.on_start = [this](const ToolStart&) { fs.Put("C:\\W\\TEST.ERR", kClean); };

  actions.Run();  // RUN missing: the caption shows STOP while it starts, then RUN again
  EXPECT_EQ(actions.run_state(), RunButtonState::kRun);
  EXPECT_EQ(captions, (std::vector<RunButtonState>{RunButtonState::kStop, RunButtonState::kRun}));
  starter.missing = {"DOWNLOAD"};
  actions.Run();
  captions.clear();
  actions.Download();  // the caption stays STOP
  EXPECT_EQ(actions.run_state(), RunButtonState::kStop);
  EXPECT_TRUE(captions.empty());
  EXPECT_EQ(ui.shown, (std::vector<FakeUi::Shown>{kNoRun, kNoDownload}));

  ui.shown.clear();
  actions.Run();  // STOP: back to RUN
  Lines();
  actions.Auto();  // ends after the box: no RUN after a DOWNLOAD that never ran
  EXPECT_EQ(Lines(), std::vector<std::string>{"COMPILE /K64 /E /T20 C:\\W\\TEST"});
  EXPECT_EQ(ui.shown, std::vector<FakeUi::Shown>{kNoDownload});
  EXPECT_EQ(actions.run_state(), RunButtonState::kRun);

  ui.shown.clear();
  starter.missing = {"COMPILE"};
  actions.Auto();
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(ui.shown, (std::vector<FakeUi::Shown>{{"stop", "Error", "Program COMPILE could not be started"}}));
}

// A batch file would be run by the command interpreter with the command line.
TEST_F(MainWindow, BatchFilesAreRefused) {
  for (const char* editor : {"C:\\ED\\EDIT.BAT", "\"C:\\MY ED\\Edit.cmd\""}) {
    fs.Put(ide.setup_file, fs.Contents(ide.setup_file).value_or("") + std::string("EDITOR=") + editor + "\r\n");
    actions.StartTool(Tool::kEdit);
    fs.Put(ide.setup_file, "PROGRAM=C:\\W\\TEST.PRG\r\nLOGIC=T64\r\nPORT=COM2\r\n");
    EXPECT_TRUE(Lines().empty()) << editor;
    EXPECT_EQ(ui.shown, (std::vector<FakeUi::Shown>{
                            {"stop", "Error", std::string("Program ") + editor + " could not be started"}}));
    ui.shown.clear();
  }
}

// COMPILE deletes the old error list first and is judged by its exit code,
// so that a run that ended before writing its error list never lets the
// old object be sent.
TEST_F(MainWindow, ACompileThatFailedEarlyLeavesNoCleanErrorList) {
  const std::vector<FakeUi::Shown> kNoErrorList = {
      {"stop", "Verify error", "Error file C:\\W\\TEST.ERR not found."},
      {"stop", "Verify error", "Found compiler error: view error file"}};
  fs.Put("C:\\W\\TEST.ERR", kClean);  // from the good compile before
  starter.exit_codes["COMPILE"] = 3;       // a missing source: no error list written
  EXPECT_FALSE(actions.Compile());
  EXPECT_FALSE(fs.Has("C:\\W\\TEST.ERR"));
  actions.Download();
  EXPECT_EQ(ui.shown, kNoErrorList);
  ui.shown.clear();
  actions.Auto();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"COMPILE /K64 /E /T20 C:\\W\\TEST",
                                               "COMPILE /K64 /E /T20 C:\\W\\TEST"}));
  EXPECT_TRUE(ui.shown.empty());

  // A run that ended with an error code after a clean-looking list is failed too.
  starter.exit_codes["COMPILE"] = 4;
  starter.on_start = [this](const ToolStart&) { fs.Put("C:\\W\\TEST.ERR", kClean); };
  actions.Auto();
  EXPECT_EQ(Lines().size(), 1u);
  actions.Download();
  EXPECT_EQ(ui.shown, std::vector<FakeUi::Shown>(kNoErrorList.begin() + 1, kNoErrorList.end()));
  EXPECT_TRUE(Lines().empty());

  starter.exit_codes["COMPILE"] = 0;
  EXPECT_TRUE(actions.Compile());
  actions.Download();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"COMPILE /K64 /E /T20 C:\\W\\TEST",
                                               "DOWNLOAD /P2 /B38400 /K64 C:\\W\\TEST"}));
}

TEST_F(MainWindow, HelpOpensTheManualInTheIdeFolder) {
  actions.Help();
  EXPECT_EQ(starter.opened, std::vector<std::string>{"C:\\IDE\\TAVROW32.PDF"});
}

TEST_F(MainWindow, StoredPositionAndItsOffScreenRule) {
  const DialogSize size{50, 140};
  auto screen = [](int width, int height) { return ScreenLayout{width, height, {{0, 0, width, height}}}; };
  EXPECT_EQ(OpeningPosition(ide, screen(100, 100), size).x, 10);
  EXPECT_EQ(OpeningPosition(ide, screen(11, 21), size).y, 20);
  DialogPoint beyond = OpeningPosition(ide, screen(9, 100), size);
  EXPECT_EQ(beyond.x, 1);
  EXPECT_EQ(beyond.y, 1);
  EXPECT_NE(fs.Contents(ide.IniFile()).value_or("").find("MAIN_DIALOG_POS_X=1\r\nMAIN_DIALOG_POS_Y=1\r\n"),
            std::string::npos);

  StorePosition(ide, {-3, 250});
  EXPECT_NE(fs.Contents(ide.IniFile()).value_or("").find("MAIN_DIALOG_POS_X=-3\r\nMAIN_DIALOG_POS_Y=250\r\n"),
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
    int x, y;
    std::vector<DialogRect> monitors;
    bool kept;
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
    const std::string stored = "MAIN_DIALOG_POS_X=" + std::to_string(c.x) +
                               "\r\nMAIN_DIALOG_POS_Y=" + std::to_string(c.y) + "\r\n";
    fs.Put(ide.IniFile(), stored);
    DialogPoint at = OpeningPosition(ide, ScreenLayout{200, 150, c.monitors}, DialogSize{50, 140});
    DialogPoint expected = c.kept ? DialogPoint{c.x, c.y} : DialogPoint{1, 1};
    EXPECT_EQ(at.x, expected.x) << c.x << "," << c.y;
    EXPECT_EQ(at.y, expected.y) << c.x << "," << c.y;
    EXPECT_EQ(fs.Contents(ide.IniFile()).value_or(""),
              c.kept ? stored : "MAIN_DIALOG_POS_X=1\r\nMAIN_DIALOG_POS_Y=1\r\n")
        << c.x << "," << c.y;
  }
  EXPECT_TRUE(ui.shown.empty());
}

}  // namespace
