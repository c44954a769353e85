#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "platform/memory_file_system.h"

namespace {

TEST(RealFileSystem, ReadOnlyIsTheAbsenceOfEveryWriteBit) {
  char folder_template[] = "/tmp/tavro-fs-XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::string path = std::string(folder_template) + "/TAVROW32.INI";
  std::ofstream(path) << "SETUP=X\r\n";
  FileSystem& fs = RealFileSystem();
  // Root may write any of these; the mark is what counts.
  const struct {
    mode_t Mode;
    bool ReadOnly;
  } cases[] = {{0444, true},  {0400, true},  {0000, true}, {0644, false},
               {0200, false}, {0464, false}, {0446, false}};
  for (const auto& c : cases) {
    ASSERT_EQ(chmod(path.c_str(), c.Mode), 0);
    EXPECT_EQ(fs.IsReadOnly(path), c.ReadOnly) << std::oct << c.Mode;
  }
  EXPECT_FALSE(fs.IsReadOnly(path + ".missing"));
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  fs.Remove(path);
  rmdir(folder_template);
}

TEST(RealFileSystem, ReadBytesGivesWhatReadFileGives) {
  char folder_template[] = "/tmp/tavro-fs-XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::string folder = folder_template;
  FileSystem& fs = RealFileSystem();
  std::string large;
  for (int i = 0; large.size() < 200000; ++i) large += "LD M." + std::to_string(i % 1000) + ".0\r\n" + '\0';
  for (const std::string& text : {std::string(), std::string("END"), large}) {
    const std::string path = folder + "/P.PRG";
    std::ofstream(path, std::ios::binary) << text;
    std::unique_ptr<FileBytes> bytes = fs.ReadBytes(path);
    ASSERT_NE(bytes, nullptr) << text.size();
    EXPECT_EQ(bytes->Bytes(), text);
    EXPECT_EQ(fs.ReadFile(path), text);
    fs.Remove(path);
  }
  EXPECT_EQ(fs.ReadBytes(folder + "/missing"), nullptr);
  EXPECT_EQ(fs.ReadBytes(folder), nullptr);  // a folder is no file
  rmdir(folder_template);
}

TEST(RealFileSystem, ExchangeSwapsTwoFilesOrChangesNothing) {
  char folder_template[] = "/tmp/tavro-fs-XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::string a = std::string(folder_template) + "/A", b = std::string(folder_template) + "/B";
  FileSystem& fs = RealFileSystem();
  ASSERT_TRUE(ReplaceFile(fs, a, "new"));
  EXPECT_FALSE(fs.Exchange(a, b));  // no B to swap with
  EXPECT_EQ(fs.ReadFile(a), "new");
  EXPECT_FALSE(fs.Exists(b));
  ASSERT_TRUE(ReplaceFile(fs, b, "old"));
  EXPECT_TRUE(fs.Exchange(a, b));
  EXPECT_EQ(fs.ReadFile(a), "old");
  EXPECT_EQ(fs.ReadFile(b), "new");
  // A folder under the target's name is never swapped away.
  fs.Remove(b);
  ASSERT_EQ(mkdir(b.c_str(), 0755), 0);
  EXPECT_FALSE(fs.Exchange(a, b));
  EXPECT_EQ(fs.ReadFile(a), "old");
  rmdir(b.c_str());
  fs.Remove(a);
  rmdir(folder_template);
}

TEST(MemoryFileSystem, TheReadOnlyMarkStaysWithTheFile) {
  MemoryFileSystem fs;
  fs.Put("A", "1");
  fs.Put("B", "2");
  EXPECT_FALSE(fs.IsReadOnly("A"));
  fs.SetReadOnly("A", true);
  fs.SetReadOnly("NONE", true);
  EXPECT_TRUE(fs.IsReadOnly("A"));
  EXPECT_FALSE(fs.IsReadOnly("NONE"));
  // Truncating keeps the mark; a rename brings the mark of the file moved.
  EXPECT_NE(fs.Create("A"), nullptr);
  EXPECT_TRUE(fs.IsReadOnly("A"));
  EXPECT_TRUE(fs.Rename("B", "A"));
  EXPECT_FALSE(fs.IsReadOnly("A"));
  EXPECT_EQ(fs.Contents("A"), "2");
}

}  // namespace
