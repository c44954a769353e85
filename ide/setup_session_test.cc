#include "ide/setup_session.h"

#include <gtest/gtest.h>

#include "ide/ide_fakes.h"

namespace {

TEST(ShortenPath, CutsTheMiddleFoldersOnlyWhenBothCutPointsExist) {
  const std::string sixty = "C:\\" + std::string(51, 'A') + "\\B.PRG";
  ASSERT_EQ(sixty.size(), 60u);
  const std::string early_only = "C:\\AB\\" + std::string(60, 'X');
  const struct {
    std::string Path;
    std::string Shown;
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
  for (const auto& c : cases) EXPECT_EQ(ShortenPath(c.Path), c.Shown) << c.Path;
}

class SetupWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Fs.Put(Ide_.IniFile(),
           "SETUP=C:\\IDE\\A.SET\r\nLOGIC_TOT=3\r\nLOGIC_1=T32\r\nLOGIC_2=T64\r\nLOGIC_3=T256\r\n");
    Fs.Put(Ide_.SetupFile, kSetup);
    Fs.Put(Ide_.DefaultSetup(), kDefault);
  }
  static constexpr const char* kSetup =
      "[SETUP]\r\nPROGRAM=C:\\W\\TEST.PRG\r\nEDITOR=C:\\ED.EXE\r\nMONITOR=C:\\MON.EXE\r\n"
      "USER_1=C:\\U1.EXE\r\nUSER_2=C:\\U2.EXE\r\nLOGIC=t64\r\nPORT=COM5\r\nPASSWORD=SECRET\r\n"
      "START_H=0\r\nEND_H=1023\r\nSTART_X=0\r\nEND_X=8191\r\n";
  static constexpr const char* kDefault =
      "PROGRAM=\r\nEDITOR=\r\nMONITOR=\r\nUSER_1=\r\nUSER_2=\r\nLOGIC=T32\r\nPORT=COM1\r\n"
      "PASSWORD=\r\nSTART_H=\r\nEND_H=\r\nSTART_X=\r\nEND_X=\r\n";

  MemoryFileSystem Fs;
  FakeUi Ui;
  Ide Ide_{Fs, Ui, "C:\\IDE\\", "C:\\IDE\\A.SET"};
};

TEST_F(SetupWindow, FillsFromTheWorkingCopy) {
  SetupSession session(Ide_);
  EXPECT_EQ(Fs.Contents(Ide_.WorkingCopy()).value_or(""), kSetup);
  SetupView view = session.Fill();
  EXPECT_EQ(view.Caption, "SETUP - C:\\IDE\\A.SET");
  EXPECT_EQ(view.LogicTypes, (std::vector<std::string>{"T32", "T64", "T256"}));
  EXPECT_EQ(view.LogicSelected, 1);
  EXPECT_EQ(view.PortSelected, 4);
  EXPECT_EQ(PortName(view.PortSelected), "COM5");
  EXPECT_EQ(view.Program, "C:\\W\\TEST.PRG");
  EXPECT_EQ(view.User2, "C:\\U2.EXE");
  EXPECT_EQ(view.Password, "SECRET");
  EXPECT_EQ(view.EndX, "8191");
  EXPECT_TRUE(Ui.Shown_.empty());

  Fs.Put(Ide_.WorkingCopy(), "LOGIC=T16\r\nPORT=COM9\r\n");
  view = session.Fill();
  EXPECT_EQ(view.LogicSelected, -1);
  EXPECT_EQ(view.PortSelected, -1);
}

TEST_F(SetupWindow, CancelDropsTheEditsAndOkKeepsThem) {
  {
    SetupSession session(Ide_);
    session.Edit("PASSWORD", "NEW");
  }
  EXPECT_EQ(Fs.Contents(Ide_.SetupFile).value_or(""), kSetup);
  EXPECT_FALSE(Fs.Exists(Ide_.WorkingCopy()));
  {
    SetupSession session(Ide_);
    session.Edit("PASSWORD", "NEW");
    EXPECT_TRUE(session.Ok());
    session.Close();
  }
  EXPECT_NE(Fs.Contents(Ide_.SetupFile).value_or("").find("\r\nPASSWORD=NEW\r\n"), std::string::npos);
  EXPECT_FALSE(Fs.Exists(Ide_.WorkingCopy()));
}

TEST_F(SetupWindow, AValueIsWrittenOncePerChange) {
  Fs.Put(Ide_.SetupFile, "PORT=COM1\r\n");
  SetupSession session(Ide_);
  session.Fill();
  Ui.Shown_.clear();
  // The focus moving to a message box and back reports the same content.
  for (const char* value : {"", "", "1", "1", "12"}) session.Edit("START_H", value);
  session.Edit("PORT", "COM1");
  std::vector<FakeUi::Shown> expected(2, {"stop", "Configuration write", "Item START_H not found"});
  EXPECT_EQ(Ui.Shown_, expected);
  session.Edit("PORT", "COM2");
  EXPECT_EQ(Fs.Contents(Ide_.WorkingCopy()).value_or(""), "PORT=COM2\r\n");
}

TEST_F(SetupWindow, AFailedCommitKeepsTheWindowOpen) {
  SetupSession session(Ide_);
  session.Edit("PORT", "COM3");
  Fs.FailNth(MemoryFileSystem::Operation::kCreate, 1);
  EXPECT_FALSE(session.Ok());
  EXPECT_TRUE(Fs.Exists(Ide_.WorkingCopy()));
  EXPECT_EQ(Fs.Contents(Ide_.SetupFile).value_or(""), kSetup);
}

TEST_F(SetupWindow, AReadOnlySetupFileOrIniIsNotReplaced) {
  Fs.SetReadOnly(Ide_.SetupFile, true);
  Fs.SetReadOnly(Ide_.IniFile(), true);
  const std::string ini = Fs.Contents(Ide_.IniFile()).value_or("");
  SetupSession session(Ide_);
  session.Edit("PORT", "COM3");
  EXPECT_FALSE(session.Ok());
  EXPECT_EQ(Fs.Contents(Ide_.SetupFile).value_or(""), kSetup);
  Ui.Picks = {"C:\\P\\NEW.SET"};
  EXPECT_TRUE(session.SaveAs());
  EXPECT_EQ(Fs.Contents(Ide_.IniFile()).value_or(""), ini);
  std::vector<FakeUi::Shown> expected = {
      {"stop", "Error", "File C:\\IDE\\A.SET could not be written"},
      {"stop", "Configuration write", "File C:\\IDE\\TAVROW32.INI could not be written"},
  };
  EXPECT_EQ(Ui.Shown_, expected);
}

TEST_F(SetupWindow, ASetupFileOverTheLimitsIsNamedAndReportedOncePerOpening) {
  const std::string many_lines = [] {
    std::string s;
    for (int i = 0; i < 1000; ++i) s += "LINE\r\n";
    return s;
  }();
  const struct {
    std::string Extra;
    std::string Message;
  } cases[] = {
      {"REMARK=" + std::string(300, 'x') + "\r\n",
       " has a line of more than 299 characters and was not changed"},
      {many_lines, " has more than 1000 lines and was not changed"},
  };
  for (const auto& c : cases) {
    Fs.Put(Ide_.SetupFile, kSetup + c.Extra);
    Fs.Put("C:\\P\\B.SET", kSetup + c.Extra);
    auto refusal = [&](const std::string& file) {
      return FakeUi::Shown{"stop", "Configuration write", "File " + file + c.Message};
    };
    Ui.Shown_.clear();
    {
      SetupSession session(Ide_);
      session.Fill();
      for (const char* typed : {"S", "SE", "SEC"}) session.Edit("PASSWORD", typed);
      Ui.Picks = {"C:\\NEW\\ED.EXE", "C:\\P\\B.SET"};
      session.ChoosePath(PathButton::kEditor);
      EXPECT_EQ(Ui.Shown_, std::vector<FakeUi::Shown>{refusal("C:\\IDE\\A.SET")}) << c.Message;
      // A LOAD brings another file into the window: it is reported by its own name.
      EXPECT_TRUE(session.Load());
      session.Fill();
      session.Edit("PASSWORD", "X");
      session.Edit("PASSWORD", "XY");
      EXPECT_EQ(Ui.Shown_.size(), 2u);
      EXPECT_EQ(Ui.Shown_.back(), refusal("C:\\P\\B.SET")) << c.Message;
    }
    Ui.Shown_.clear();
    Ide_.SetupFile = "C:\\IDE\\A.SET";
    SetupSession again(Ide_);
    again.Edit("PASSWORD", "Z");
    EXPECT_EQ(Ui.Shown_, std::vector<FakeUi::Shown>{refusal("C:\\IDE\\A.SET")}) << c.Message;
  }
}

TEST_F(SetupWindow, ChoosersProposeTheCurrentValue) {
  SetupSession session(Ide_);
  Ui.Picks = {std::nullopt, "C:\\NEW\\ED.EXE"};
  EXPECT_EQ(session.ChoosePath(PathButton::kProgram), std::nullopt);
  EXPECT_EQ(session.ChoosePath(PathButton::kEditor), "C:\\NEW\\ED.EXE");
  ASSERT_EQ(Ui.Choosers.size(), 2u);
  EXPECT_EQ(Ui.Choosers[0].Spec.Title, "Select source program");
  EXPECT_EQ(Ui.Choosers[0].Spec.Filter, "Source file (*.prg)|*.prg");
  EXPECT_EQ(Ui.Choosers[0].Spec.DefaultExtension, "prg");
  EXPECT_EQ(Ui.Choosers[0].Proposed, "C:\\W\\TEST.PRG");
  EXPECT_EQ(Ui.Choosers[0].StartFolder, "C:\\");
  EXPECT_EQ(Ui.Choosers[1].Spec.Title, "Select editor program");
  EXPECT_EQ(Ui.Choosers[1].Spec.Filter, "Executable file (*.exe,*.com)|*.exe;*.com");
  EXPECT_EQ(Ui.Choosers[1].Spec.DefaultExtension, "EXE");
  EXPECT_NE(Fs.Contents(Ide_.WorkingCopy()).value_or("").find("\r\nEDITOR=C:\\NEW\\ED.EXE\r\n"),
            std::string::npos);
  EXPECT_EQ(Fs.Contents(Ide_.SetupFile).value_or(""), kSetup);
  EXPECT_EQ(ChooserFor(PathButton::kUser2).Title, std::string("Select user program 2"));

  // A value in quotes is shown and kept as written; the chooser gets the path inside.
  session.Edit("USER_1", "\"C:\\MY ED\\ED.EXE\"");
  EXPECT_EQ(session.Fill().User1, "\"C:\\MY ED\\ED.EXE\"");
  EXPECT_EQ(session.ChoosePath(PathButton::kUser1), std::nullopt);
  EXPECT_EQ(Ui.Choosers.back().Proposed, "C:\\MY ED\\ED.EXE");
  EXPECT_NE(Fs.Contents(Ide_.WorkingCopy()).value_or("").find("\r\nUSER_1=\"C:\\MY ED\\ED.EXE\"\r\n"),
            std::string::npos);
}

TEST_F(SetupWindow, LoadOfANewNameCopiesTheDefaultSetup) {
  SetupSession session(Ide_);
  session.Edit("PASSWORD", "DROPPED");
  Ui.Picks = {"C:\\P\\NEW.SET", "C:\\P\\NEW2.SET"};
  Ui.Answers = {false};
  EXPECT_FALSE(session.Load());
  EXPECT_FALSE(Fs.Exists("C:\\P\\NEW.SET"));
  EXPECT_TRUE(session.Load());
  ASSERT_EQ(Ui.Shown_.size(), 2u);
  EXPECT_EQ(Ui.Shown_[1], (FakeUi::Shown{"ask", "Load setup file",
                                         "C:\\P\\NEW2.SET not existing. Create new from DEFAULT.SET?"}));
  EXPECT_EQ(Ui.Choosers[0].Spec.Title, "Load setup file");
  EXPECT_EQ(Ui.Choosers[0].Spec.Filter, "Setup file (*.set)|*.set");
  EXPECT_EQ(Ui.Choosers[0].Proposed, "C:\\IDE\\A.SET");
  EXPECT_EQ(Fs.Contents("C:\\P\\NEW2.SET").value_or(""), kDefault);
  EXPECT_EQ(Fs.Contents(Ide_.WorkingCopy()).value_or(""), kDefault);
  EXPECT_EQ(Ide_.SetupFile, "C:\\P\\NEW2.SET");
  EXPECT_NE(Fs.Contents(Ide_.IniFile()).value_or("").find("SETUP=C:\\P\\NEW2.SET\r\n"), std::string::npos);
  SetupView view = session.Fill();
  EXPECT_EQ(view.LogicTypes.size(), 3u);
  EXPECT_EQ(view.LogicSelected, 0);
  EXPECT_EQ(Fs.Contents(Ide_.SetupFile).value_or(""), kDefault);  // the edit before LOAD is gone
}

TEST_F(SetupWindow, SaveAsAsksBeforeReplacing) {
  SetupSession session(Ide_);
  session.Edit("PORT", "COM3");
  Fs.Put("C:\\P\\OLD.SET", "OLD");
  Ui.Picks = {"C:\\P\\OLD.SET", "C:\\P\\OLD.SET"};
  Ui.Answers = {false, true};
  EXPECT_FALSE(session.SaveAs());
  EXPECT_EQ(Fs.Contents("C:\\P\\OLD.SET").value_or(""), "OLD");
  EXPECT_TRUE(session.SaveAs());
  EXPECT_EQ(Ui.Choosers[0].Kind, "save");
  EXPECT_EQ(Ui.Choosers[0].Spec.Title, "Save as setup file");
  EXPECT_EQ(Ui.Shown_[0],
            (FakeUi::Shown{"ask", "Save as setup file", "Replace existing copy of C:\\P\\OLD.SET?"}));
  EXPECT_NE(Fs.Contents("C:\\P\\OLD.SET").value_or("").find("PORT=COM3"), std::string::npos);
  EXPECT_EQ(Ide_.SetupFile, "C:\\P\\OLD.SET");
  EXPECT_EQ(Fs.Contents("C:\\IDE\\A.SET").value_or(""), kSetup);
  EXPECT_NE(Fs.Contents(Ide_.IniFile()).value_or("").find("SETUP=C:\\P\\OLD.SET\r\n"), std::string::npos);
}

TEST_F(SetupWindow, TheWorkingCopyIsNeverTakenAsASetupFile) {
  SetupSession session(Ide_);
  Ui.Picks = {"c:\\ide\\temp.set", "C:\\IDE\\TEMP.SET"};
  EXPECT_FALSE(session.Load());
  EXPECT_FALSE(session.SaveAs());
  EXPECT_EQ(Ide_.SetupFile, "C:\\IDE\\A.SET");
  ASSERT_EQ(Ui.Shown_.size(), 2u);
  EXPECT_EQ(Ui.Shown_[1].Text, "File C:\\IDE\\TEMP.SET is the working copy of this window");
}

TEST_F(SetupWindow, AStaleWorkingCopyIsNotShownWhenTheSetupFileIsGone) {
  Fs.Put(Ide_.WorkingCopy(), "PASSWORD=STALE\r\n");
  Fs.Remove(Ide_.SetupFile);
  SetupSession session(Ide_);
  EXPECT_FALSE(Fs.Exists(Ide_.WorkingCopy()));
  EXPECT_EQ(session.Fill().Password, "");
}

}  // namespace
