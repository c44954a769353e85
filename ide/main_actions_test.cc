#include "ide/main_actions.h"

#include <gtest/gtest.h>

#include "ide/ide_fakes.h"

namespace {

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    fs.files[ide.IniFile()] =
        "SETUP=C:\\IDE\\A.SET\r\nMAIN_DIALOG_POS_X=10\r\nMAIN_DIALOG_POS_Y=20\r\n"
        "T64_OPTIONS=/B38400 /K64 /E /T20\r\n";
    fs.files[ide.setup_file] = "PROGRAM=C:\\W\\TEST.PRG\r\nLOGIC=T64\r\nPORT=COM2\r\n";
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

  FakeFileSystem fs;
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
  fs.files["C:\\W\\TEST.ERR"] = kThreeErrors;
  actions.Download();
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(ui.shown, std::vector<FakeUi::Shown>(expected.begin() + 1, expected.end()));

  ui.shown.clear();
  actions.Run();  // caption STOP; a clean download turns it back to RUN
  fs.files["C:\\W\\TEST.ERR"] = kClean;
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
  fs.files["C:\\W\\TEST.ERR"] = kThreeErrors;
  actions.Auto();
  EXPECT_EQ(Lines(), std::vector<std::string>{"COMPILE /K64 /E /T20 C:\\W\\TEST"});
  EXPECT_EQ(actions.run_state(), RunButtonState::kRun);
  EXPECT_TRUE(captions.empty());
  EXPECT_TRUE(ui.shown.empty());

  fs.files["C:\\W\\TEST.ERR"] = kClean;
  actions.Auto();
  EXPECT_EQ(starter.folder, "C:\\W\\");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"COMPILE /K64 /E /T20 C:\\W\\TEST",
                                               "DOWNLOAD /P2 /B38400 /K64 C:\\W\\TEST",
                                               "RUN /P2 /B38400 "}));
  EXPECT_EQ(actions.run_state(), RunButtonState::kStop);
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
  EXPECT_NE(fs.files[ide.IniFile()].find("MAIN_DIALOG_POS_X=1\r\nMAIN_DIALOG_POS_Y=1\r\n"),
            std::string::npos);

  StorePosition(ide, {-3, 250});
  EXPECT_NE(fs.files[ide.IniFile()].find("MAIN_DIALOG_POS_X=-3\r\nMAIN_DIALOG_POS_Y=250\r\n"),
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
    fs.files[ide.IniFile()] = stored;
    DialogPoint at = OpeningPosition(ide, ScreenLayout{200, 150, c.monitors}, DialogSize{50, 140});
    DialogPoint expected = c.kept ? DialogPoint{c.x, c.y} : DialogPoint{1, 1};
    EXPECT_EQ(at.x, expected.x) << c.x << "," << c.y;
    EXPECT_EQ(at.y, expected.y) << c.x << "," << c.y;
    EXPECT_EQ(fs.files[ide.IniFile()],
              c.kept ? stored : "MAIN_DIALOG_POS_X=1\r\nMAIN_DIALOG_POS_Y=1\r\n")
        << c.x << "," << c.y;
  }
  EXPECT_TRUE(ui.shown.empty());
}

}  // namespace
