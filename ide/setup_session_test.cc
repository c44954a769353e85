#include "ide/setup_session.h"

#include <gtest/gtest.h>

#include "ide/ide_fakes.h"

namespace {

TEST(ShortenPath, CutsTheMiddleFoldersOnlyWhenBothCutPointsExist) {
  const std::string sixty = "C:\\" + std::string(51, 'A') + "\\B.PRG";
  ASSERT_EQ(sixty.size(), 60u);
  const std::string early_only = "C:\\AB\\" + std::string(60, 'X');
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {"C:\\PROJECTS\\CUSTOMER\\PLANT\\LINE1\\CONTROL\\PROGRAMS\\VERSION2\\TEST.PRG",
       "C:\\PROJECTS\\CUSTOMER\\PLANT\\...\\PROGRAMS\\VERSION2\\TEST.PRG"},
      {sixty, sixty},
      {early_only, early_only},
      // One backslash past 25 that is also the last cut point: a == b.
      {"C:" + std::string(30, 'A') + "\\" + std::string(30, 'B'),
       "C:" + std::string(30, 'A') + "\\" + std::string(30, 'B')},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortenPath(c.path), c.shown) << c.path;
}

class SetupWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    fs.Put(ide.IniFile(),
        "SETUP=C:\\IDE\\A.SET\r\nLOGIC_TOT=3\r\nLOGIC_1=T32\r\nLOGIC_2=T64\r\nLOGIC_3=T256\r\n");
    fs.Put(ide.setup_file, kSetup);
    fs.Put(ide.DefaultSetup(), kDefault);
  }
  static constexpr const char* kSetup =
      "[SETUP]\r\nPROGRAM=C:\\W\\TEST.PRG\r\nEDITOR=C:\\ED.EXE\r\nMONITOR=C:\\MON.EXE\r\n"
      "USER_1=C:\\U1.EXE\r\nUSER_2=C:\\U2.EXE\r\nLOGIC=t64\r\nPORT=COM5\r\nPASSWORD=SECRET\r\n"
      "START_H=0\r\nEND_H=1023\r\nSTART_X=0\r\nEND_X=8191\r\n";
  static constexpr const char* kDefault =
      "PROGRAM=\r\nEDITOR=\r\nMONITOR=\r\nUSER_1=\r\nUSER_2=\r\nLOGIC=T32\r\nPORT=COM1\r\n"
      "PASSWORD=\r\nSTART_H=\r\nEND_H=\r\nSTART_X=\r\nEND_X=\r\n";

  MemoryFileSystem fs;
  FakeUi ui;
  Ide ide{fs, ui, "C:\\IDE\\", "C:\\IDE\\A.SET"};
};

TEST_F(SetupWindow, FillsFromTheWorkingCopy) {
  SetupSession session(ide);
  EXPECT_EQ(fs.Contents(ide.WorkingCopy()).value_or(""), kSetup);
  SetupView view = session.Fill();
  EXPECT_EQ(view.caption, "SETUP - C:\\IDE\\A.SET");
  EXPECT_EQ(view.logic_types, (std::vector<std::string>{"T32", "T64", "T256"}));
  EXPECT_EQ(view.logic_selected, 1);
  EXPECT_EQ(view.port_selected, 4);
  EXPECT_EQ(PortName(view.port_selected), "COM5");
  EXPECT_EQ(view.program, "C:\\W\\TEST.PRG");
  EXPECT_EQ(view.user2, "C:\\U2.EXE");
  EXPECT_EQ(view.password, "SECRET");
  EXPECT_EQ(view.end_x, "8191");
  EXPECT_TRUE(ui.shown.empty());

  fs.Put(ide.WorkingCopy(), "LOGIC=T16\r\nPORT=COM9\r\n");
  view = session.Fill();
  EXPECT_EQ(view.logic_selected, -1);
  EXPECT_EQ(view.port_selected, -1);
}

TEST_F(SetupWindow, CancelDropsTheEditsAndOkKeepsThem) {
  {
    SetupSession session(ide);
    session.Edit("PASSWORD", "NEW");
  }
  EXPECT_EQ(fs.Contents(ide.setup_file).value_or(""), kSetup);
  EXPECT_FALSE(fs.Exists(ide.WorkingCopy()));
  {
    SetupSession session(ide);
    session.Edit("PASSWORD", "NEW");
    EXPECT_TRUE(session.Ok());
    session.Close();
  }
  EXPECT_NE(fs.Contents(ide.setup_file).value_or("").find("\r\nPASSWORD=NEW\r\n"), std::string::npos);
  EXPECT_FALSE(fs.Exists(ide.WorkingCopy()));
}

TEST_F(SetupWindow, AValueIsWrittenOncePerChange) {
  fs.Put(ide.setup_file, "PORT=COM1\r\n");
  SetupSession session(ide);
  session.Fill();
  ui.shown.clear();
  // The focus moving to a message box and back reports the same content.
  for (const char* value : {"", "", "1", "1", "12"}) session.Edit("START_H", value);
  session.Edit("PORT", "COM1");
  std::vector<FakeUi::Shown> expected(2, {"stop", "Configuration write", "Item START_H not found"});
  EXPECT_EQ(ui.shown, expected);
  session.Edit("PORT", "COM2");
  EXPECT_EQ(fs.Contents(ide.WorkingCopy()).value_or(""), "PORT=COM2\r\n");
}

TEST_F(SetupWindow, AFailedCommitKeepsTheWindowOpen) {
  SetupSession session(ide);
  session.Edit("PORT", "COM3");
  fs.FailNth(MemoryFileSystem::Operation::kCreate, 1);
  EXPECT_FALSE(session.Ok());
  EXPECT_TRUE(fs.Exists(ide.WorkingCopy()));
  EXPECT_EQ(fs.Contents(ide.setup_file).value_or(""), kSetup);
}

TEST_F(SetupWindow, AReadOnlySetupFileOrIniIsNotReplaced) {
  fs.SetReadOnly(ide.setup_file, true);
  fs.SetReadOnly(ide.IniFile(), true);
  const std::string ini = fs.Contents(ide.IniFile()).value_or("");
  SetupSession session(ide);
  session.Edit("PORT", "COM3");
  EXPECT_FALSE(session.Ok());
  EXPECT_EQ(fs.Contents(ide.setup_file).value_or(""), kSetup);
  ui.picks = {"C:\\P\\NEW.SET"};
  EXPECT_TRUE(session.SaveAs());
  EXPECT_EQ(fs.Contents(ide.IniFile()).value_or(""), ini);
  std::vector<FakeUi::Shown> expected = {
      {"stop", "Error", "File C:\\IDE\\A.SET could not be written"},
      {"stop", "Configuration write", "File C:\\IDE\\TAVROW32.INI could not be written"},
  };
  EXPECT_EQ(ui.shown, expected);
}

TEST_F(SetupWindow, ASetupFileOverTheLimitsIsNamedAndReportedOncePerOpening) {
  const std::string many_lines = [] {
    std::string s;
    for (int i = 0; i < 1000; ++i) s += "LINE\r\n";
    return s;
  }();
  const struct {
    std::string extra;
    std::string message;
  } cases[] = {
      {"REMARK=" + std::string(300, 'x') + "\r\n", " has a line of more than 299 characters and was not changed"},
      {many_lines, " has more than 1000 lines and was not changed"},
  };
  for (const auto& c : cases) {
    fs.Put(ide.setup_file, kSetup + c.extra);
    fs.Put("C:\\P\\B.SET", kSetup + c.extra);
    auto refusal = [&](const std::string& file) {
      return FakeUi::Shown{"stop", "Configuration write", "File " + file + c.message};
    };
    ui.shown.clear();
    {
      SetupSession session(ide);
      session.Fill();
      for (const char* typed : {"S", "SE", "SEC"}) session.Edit("PASSWORD", typed);
      ui.picks = {"C:\\NEW\\ED.EXE", "C:\\P\\B.SET"};
      session.ChoosePath(PathButton::kEditor);
      EXPECT_EQ(ui.shown, std::vector<FakeUi::Shown>{refusal("C:\\IDE\\A.SET")}) << c.message;
      // A LOAD brings another file into the window: it is reported by its own name.
      EXPECT_TRUE(session.Load());
      session.Fill();
      session.Edit("PASSWORD", "X");
      session.Edit("PASSWORD", "XY");
      EXPECT_EQ(ui.shown.size(), 2u);
      EXPECT_EQ(ui.shown.back(), refusal("C:\\P\\B.SET")) << c.message;
    }
    ui.shown.clear();
    ide.setup_file = "C:\\IDE\\A.SET";
    SetupSession again(ide);
    again.Edit("PASSWORD", "Z");
    EXPECT_EQ(ui.shown, std::vector<FakeUi::Shown>{refusal("C:\\IDE\\A.SET")}) << c.message;
  }
}

TEST_F(SetupWindow, ChoosersProposeTheCurrentValue) {
  SetupSession session(ide);
  ui.picks = {std::nullopt, "C:\\NEW\\ED.EXE"};
  EXPECT_EQ(session.ChoosePath(PathButton::kProgram), std::nullopt);
  EXPECT_EQ(session.ChoosePath(PathButton::kEditor), "C:\\NEW\\ED.EXE");
  ASSERT_EQ(ui.choosers.size(), 2u);
  EXPECT_EQ(ui.choosers[0].spec.title, "Select source program");
  EXPECT_EQ(ui.choosers[0].spec.filter, "Source file (*.prg)|*.prg");
  EXPECT_EQ(ui.choosers[0].spec.default_extension, "prg");
  EXPECT_EQ(ui.choosers[0].proposed, "C:\\W\\TEST.PRG");
  EXPECT_EQ(ui.choosers[0].start_folder, "C:\\");
  EXPECT_EQ(ui.choosers[1].spec.title, "Select editor program");
  EXPECT_EQ(ui.choosers[1].spec.filter, "Executable file (*.exe,*.com)|*.exe;*.com");
  EXPECT_EQ(ui.choosers[1].spec.default_extension, "EXE");
  EXPECT_NE(fs.Contents(ide.WorkingCopy()).value_or("").find("\r\nEDITOR=C:\\NEW\\ED.EXE\r\n"), std::string::npos);
  EXPECT_EQ(fs.Contents(ide.setup_file).value_or(""), kSetup);
  EXPECT_EQ(ChooserFor(PathButton::kUser2).title, std::string("Select user program 2"));
}

TEST_F(SetupWindow, LoadOfANewNameCopiesTheDefaultSetup) {
  SetupSession session(ide);
  session.Edit("PASSWORD", "DROPPED");
  ui.picks = {"C:\\P\\NEW.SET", "C:\\P\\NEW2.SET"};
  ui.answers = {false};
  EXPECT_FALSE(session.Load());
  EXPECT_FALSE(fs.Exists("C:\\P\\NEW.SET"));
  EXPECT_TRUE(session.Load());
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[1], (FakeUi::Shown{"ask", "Load setup file",
                                        "C:\\P\\NEW2.SET not existing. Create new from DEFAULT.SET?"}));
  EXPECT_EQ(ui.choosers[0].spec.title, "Load setup file");
  EXPECT_EQ(ui.choosers[0].spec.filter, "Setup file (*.set)|*.set");
  EXPECT_EQ(ui.choosers[0].proposed, "C:\\IDE\\A.SET");
  EXPECT_EQ(fs.Contents("C:\\P\\NEW2.SET").value_or(""), kDefault);
  EXPECT_EQ(fs.Contents(ide.WorkingCopy()).value_or(""), kDefault);
  EXPECT_EQ(ide.setup_file, "C:\\P\\NEW2.SET");
  EXPECT_NE(fs.Contents(ide.IniFile()).value_or("").find("SETUP=C:\\P\\NEW2.SET\r\n"), std::string::npos);
  SetupView view = session.Fill();
  EXPECT_EQ(view.logic_types.size(), 3u);
  EXPECT_EQ(view.logic_selected, 0);
  EXPECT_EQ(fs.Contents(ide.setup_file).value_or(""), kDefault);  // the edit before LOAD is gone
}

TEST_F(SetupWindow, SaveAsAsksBeforeReplacing) {
  SetupSession session(ide);
  session.Edit("PORT", "COM3");
  fs.Put("C:\\P\\OLD.SET", "OLD");
  ui.picks = {"C:\\P\\OLD.SET", "C:\\P\\OLD.SET"};
  ui.answers = {false, true};
  EXPECT_FALSE(session.SaveAs());
  EXPECT_EQ(fs.Contents("C:\\P\\OLD.SET").value_or(""), "OLD");
  EXPECT_TRUE(session.SaveAs());
  EXPECT_EQ(ui.choosers[0].kind, "save");
  EXPECT_EQ(ui.choosers[0].spec.title, "Save as setup file");
  EXPECT_EQ(ui.shown[0], (FakeUi::Shown{"ask", "Save as setup file",
                                        "Replace existing copy of C:\\P\\OLD.SET?"}));
  EXPECT_NE(fs.Contents("C:\\P\\OLD.SET").value_or("").find("PORT=COM3"), std::string::npos);
  EXPECT_EQ(ide.setup_file, "C:\\P\\OLD.SET");
  EXPECT_EQ(fs.Contents("C:\\IDE\\A.SET").value_or(""), kSetup);
  EXPECT_NE(fs.Contents(ide.IniFile()).value_or("").find("SETUP=C:\\P\\OLD.SET\r\n"), std::string::npos);
}

TEST_F(SetupWindow, TheWorkingCopyIsNeverTakenAsASetupFile) {
  SetupSession session(ide);
  ui.picks = {"c:\\ide\\temp.set", "C:\\IDE\\TEMP.SET"};
  EXPECT_FALSE(session.Load());
  EXPECT_FALSE(session.SaveAs());
  EXPECT_EQ(ide.setup_file, "C:\\IDE\\A.SET");
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[1].text, "File C:\\IDE\\TEMP.SET is the working copy of this window");
}

TEST_F(SetupWindow, AStaleWorkingCopyIsNotShownWhenTheSetupFileIsGone) {
  fs.Put(ide.WorkingCopy(), "PASSWORD=STALE\r\n");
  fs.Remove(ide.setup_file);
  SetupSession session(ide);
  EXPECT_FALSE(fs.Exists(ide.WorkingCopy()));
  EXPECT_EQ(session.Fill().password, "");
}

}  // namespace
