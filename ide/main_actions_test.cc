#include "ide/main_actions.h"

#include <gtest/gtest.h>

#include "ide/ide_fakes.h"

namespace {

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    fs.Put(ide.IniFile(), "SETUP=C:\\IDE\\A.SET\r\nMAIN_DIALOG_POS_X=10\r\nMAIN_DIALOG_POS_Y=20\r\n"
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
  fs.Put("C:\\W\\TEST.ERR", kThreeErrors);
  actions.Auto();
  EXPECT_EQ(Lines(), std::vector<std::string>{"COMPILE /K64 /E /T20 C:\\W\\TEST"});
  EXPECT_EQ(actions.run_state(), RunButtonState::kRun);
  EXPECT_TRUE(captions.empty());
  EXPECT_TRUE(ui.shown.empty());

  fs.Put("C:\\W\\TEST.ERR", kClean);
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
  EXPECT_EQ(OpeningPosition(ide, 100, 100).x, 10);
  EXPECT_EQ(OpeningPosition(ide, 10, 20).y, 20);
  DialogPoint beyond = OpeningPosition(ide, 9, 100);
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

}  // namespace
