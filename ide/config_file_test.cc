#include "ide/config_file.h"

#include <gtest/gtest.h>

#include "ide/ide_fakes.h"
#include "ide/ide_state.h"

namespace {

struct ReadCase {
  const char* Text;
  const char* Key;
  std::optional<std::string> Value;
};

TEST(ConfigFile, FindsTheFirstItemWithTheExactKey) {
  const ReadCase cases[] = {
      {"PORT=COM3\r\n", "PORT", "COM3"},
      {"port=COM3\r\n", "PORT", std::nullopt},
      {"PORT = COM3\r\n", "PORT", std::nullopt},
      {"PORT =COM3\r\nPORT=COM4\r\n", "PORT", "COM4"},
      {"A=B=C\r\n", "A", "B=C"},
      {"[PORT=X]\r\nPORT=Y\r\n", "PORT", "Y"},
      {"[PORT=X]\r\n", "[PORT", std::nullopt},
      {"LOGIC=X\r\nLOGIC=Y\r\n", "LOGIC", "X"},
      {"NOTHING HERE\r\nKEY=\r\n", "KEY", ""},
      {"KEY=LAST LINE WITHOUT END", "KEY", "LAST LINE WITHOUT END"},
      {"KEY=UNIX\nOTHER=1\n", "KEY", "UNIX"},
      {"", "KEY", std::nullopt},
  };
  for (const ReadCase& c : cases)
    EXPECT_EQ(FindConfigValue(c.Text, c.Key), c.Value) << c.Text << " / " << c.Key;
}

class ConfigFileOnDisk : public ::testing::Test {
 protected:
  MemoryFileSystem Fs;
  FakeUi Ui;
  const std::string File = "C:\\IDE\\TEST.SET";
};

TEST_F(ConfigFileOnDisk, ReadReportsAMissingFileOrKey) {
  EXPECT_EQ(ReadConfigItem(Fs, Ui, File, "PORT"), "");
  Fs.Put(File, "PORTS=1\r\n");
  EXPECT_EQ(ReadConfigItem(Fs, Ui, File, "PORT"), "");
  std::vector<FakeUi::Shown> expected = {
      {"stop", "Configuration read", "File C:\\IDE\\TEST.SET not found"},
      {"stop", "Configuration read", "Item PORT not found"},
  };
  EXPECT_EQ(Ui.Shown_, expected);
}

TEST_F(ConfigFileOnDisk, WriteChangesOnlyTheFirstItemAndEndsLinesWithCrLf) {
  Fs.Put(File, "[SETUP]\nLOGIC=X\r\nNO ITEM\r\nLOGIC=Y\r\n[LOGIC=H]");
  EXPECT_TRUE(WriteConfigItem(Fs, Ui, File, "LOGIC", "Z=1"));
  EXPECT_EQ(Fs.Contents(File).value_or(""), "[SETUP]\r\nLOGIC=Z=1\r\nNO ITEM\r\nLOGIC=Y\r\n[LOGIC=H]\r\n");
  EXPECT_TRUE(Ui.Shown_.empty());
  EXPECT_FALSE(Fs.Exists(TemporaryNameFor(File)));
}

TEST_F(ConfigFileOnDisk, WriteRefusalsLeaveTheFileByteForByte) {
  const std::string lines_1000 = [] {
    std::string s = "KEY=1\r\n";
    for (int i = 1; i < 1000; ++i) s += "LINE" + std::to_string(i) + "\n";
    return s;
  }();
  struct Case {
    std::string Text;
    const char* Key;
    std::string Value;
    const char* Message;
  } cases[] = {
      {"PORT=COM1\r\n", "port", "COM2", "Item port not found"},
      {lines_1000 + "ONE MORE", "KEY", "2",
       "File C:\\IDE\\TEST.SET has more than 1000 lines and was not changed"},
      {"KEY=1\r\n" + std::string(300, 'x') + "\r\n", "KEY", "2",
       "File C:\\IDE\\TEST.SET has a line of more than 299 characters and was not changed"},
      {"KEY=1\r\n", "KEY", std::string(296, 'v'),
       "Item KEY would be longer than 299 characters; file C:\\IDE\\TEST.SET was not changed"},
  };
  for (const Case& c : cases) {
    Fs.Put(File, c.Text);
    Ui.Shown_.clear();
    EXPECT_FALSE(WriteConfigItem(Fs, Ui, File, c.Key, c.Value)) << c.Message;
    EXPECT_EQ(Fs.Contents(File).value_or(""), c.Text) << c.Message;
    ASSERT_EQ(Ui.Shown_.size(), 1u);
    EXPECT_EQ(Ui.Shown_[0], (FakeUi::Shown{"stop", "Configuration write", c.Message}));
  }
  // At the limits the file is still written.
  Fs.Put(File, lines_1000);
  EXPECT_TRUE(WriteConfigItem(Fs, Ui, File, "KEY", std::string(295, 'v')));
}

TEST_F(ConfigFileOnDisk, WriteReportsAMissingFileAndAFailedWrite) {
  Ui.Shown_.clear();
  EXPECT_FALSE(WriteConfigItem(Fs, Ui, File, "KEY", "1"));
  EXPECT_FALSE(Fs.Exists(File));
  Fs.Put(File, "KEY=0\r\n");
  Fs.FailNth(MemoryFileSystem::Operation::kCreate, 1);
  EXPECT_FALSE(WriteConfigItem(Fs, Ui, File, "KEY", "1"));
  EXPECT_EQ(Fs.Contents(File).value_or(""), "KEY=0\r\n");
  std::vector<FakeUi::Shown> expected = {
      {"stop", "Configuration write", "File C:\\IDE\\TEST.SET not found"},
      {"stop", "Configuration write", "File C:\\IDE\\TEST.SET could not be written"},
  };
  EXPECT_EQ(Ui.Shown_, expected);
}

TEST_F(ConfigFileOnDisk, AReadOnlyFileIsNeverReplaced) {
  // Under Wine the rename of the temporary file replaces a read-only file,
  // as the fake's rename does: only the mark may stop the write.
  const std::string other = "C:\\IDE\\OTHER.SET";
  Fs.Put(File, "KEY=0\r\n");
  Fs.Put(other, "KEY=2\r\n");
  Fs.SetReadOnly(File, true);
  EXPECT_FALSE(WriteConfigItem(Fs, Ui, File, "KEY", "1"));
  EXPECT_FALSE(WriteConfigItem(Fs, Ui, File, "NONE", "1"));
  EXPECT_FALSE(CopyConfigFile(Fs, Ui, other, File));
  EXPECT_EQ(Fs.Contents(File).value_or(""), "KEY=0\r\n");
  EXPECT_FALSE(Fs.Exists(TemporaryNameFor(File)));
  std::vector<FakeUi::Shown> expected = {
      {"stop", "Configuration write", "File C:\\IDE\\TEST.SET could not be written"},
      {"stop", "Configuration write", "Item NONE not found"},
      {"stop", "Error", "File C:\\IDE\\TEST.SET could not be written"},
  };
  EXPECT_EQ(Ui.Shown_, expected);
  // Reading it, and writing a copy of it, stay as they were.
  EXPECT_TRUE(CopyConfigFile(Fs, Ui, File, other));
  EXPECT_EQ(ReadConfigItem(Fs, Ui, other, "KEY"), "0");
  EXPECT_EQ(Ui.Shown_.size(), 3u);
}

TEST(LogicOption, PicksTheFirstWordContainingThePrefix) {
  const struct {
    const char* Options;
    const char* Prefix;
    const char* Word;
  } cases[] = {
      {"/B38400 /K64 /E /T20", "/K", "/K64 "},
      {"/B38400 /K64 /E /T20", "/B", "/B38400 "},
      {"/B38400 /K64 /E /T20", "/E", "/E "},
      {"/B38400 /K64 /E /T20", "/X", ""},
      {"/B38400 /K64 /E /T20", "/T", "/T20 "},
      {"/K32 /ZRV", "/Z", "/ZRV "},
      {"/E /EX", "/E", "/E "},
      {"", "/B", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PickOption(c.Options, c.Prefix), c.Word) << c.Options << " / " << c.Prefix;
}

TEST(LogicOption, ReadsTheSavedSetupFileAndTheIniFile) {
  MemoryFileSystem fs;
  FakeUi ui;
  Ide ide{fs, ui, "C:\\IDE\\", "C:\\IDE\\A.SET"};
  fs.Put("C:\\IDE\\A.SET", "LOGIC=T64\r\n");
  fs.Put("C:\\IDE\\TEMP.SET", "LOGIC=T32\r\n");
  fs.Put("C:\\IDE\\TAVROW32.INI", "T32_OPTIONS=/K32\r\nT64_OPTIONS=/B38400 /K64\r\n");
  EXPECT_EQ(LogicOption(ide, "/K"), "/K64 ");
  fs.Put("C:\\IDE\\A.SET", "LOGIC=T16\r\n");
  EXPECT_EQ(LogicOption(ide, "/K"), "");
  ASSERT_EQ(ui.Shown_.size(), 1u);
  EXPECT_EQ(ui.Shown_[0].Text, "Item T16_OPTIONS not found");
}

TEST(StartupCheck, NeedsTheIniFileAndFallsBackToTheDefaultSetup) {
  MemoryFileSystem fs;
  FakeUi ui;
  Ide ide{fs, ui, "", ""};
  EXPECT_FALSE(StartupCheck(ide, "C:\\IDE"));
  EXPECT_EQ(ui.Shown_.at(0), (FakeUi::Shown{"stop", "Startup verify", "File TAVROW32.INI not found"}));

  ui.Shown_.clear();
  fs.Put("C:\\IDE\\TAVROW32.INI", "[IDE]\r\nSETUP=C:\\GONE.SET\r\n");
  EXPECT_TRUE(StartupCheck(ide, "C:\\IDE"));
  EXPECT_EQ(ide.IdeFolder, "C:\\IDE\\");
  EXPECT_EQ(ide.SetupFile, "C:\\IDE\\DEFAULT.SET");
  EXPECT_EQ(fs.Contents("C:\\IDE\\TAVROW32.INI").value_or(""), "[IDE]\r\nSETUP=C:\\IDE\\DEFAULT.SET\r\n");
  EXPECT_EQ(ui.Shown_.at(0), (FakeUi::Shown{"info", "Startup verify",
                                            "Setup file C:\\GONE.SET not existing. Used DEFAULT.SET"}));

  ui.Shown_.clear();
  fs.Put("C:\\IDE\\B.SET", "");
  fs.Put("C:\\IDE\\TAVROW32.INI", "SETUP=C:\\IDE\\B.SET\r\n");
  EXPECT_TRUE(StartupCheck(ide, "C:\\IDE"));
  EXPECT_EQ(ide.SetupFile, "C:\\IDE\\B.SET");
  EXPECT_TRUE(ui.Shown_.empty());
}

}  // namespace
