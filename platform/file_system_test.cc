#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Recreate gives what Create gives, whatever stands under the name: a new
// file where one can stand in for the old, the old one cut otherwise.
TEST(RealFileSystem, RecreateWritesTheFileAsCreateWould) {
  char folder_template[] = "/tmp/tavro-fs-XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::string folder = folder_template, path = folder + "/P.ERR", other = folder + "/OTHER";
  FileSystem& fs = RealFileSystem();
  auto mode_of = [](const std::string& name) {
    struct stat st {};
    lstat(name.c_str(), &st);
    return st.st_mode;
  };
  const struct {
    const char* What;
    void (*Prepare)(const std::string& path, const std::string& other);
    mode_t Mode;  // of `path` after the write, link or file
  } cases[] = {
      {"no file", [](const std::string&, const std::string&) {}, S_IFREG | 0644},
      {"a plain file", [](const std::string& p, const std::string&) { std::ofstream(p) << "old list"; },
       S_IFREG | 0644},
      {"a file of other permissions",
       [](const std::string& p, const std::string&) {
         std::ofstream(p) << "old list";
         chmod(p.c_str(), 0600);
       },
       S_IFREG | 0600},
      {"a second name of the file",
       [](const std::string& p, const std::string& o) {
         std::ofstream(o) << "old list";
         link(o.c_str(), p.c_str());
       },
       S_IFREG | 0644},
      {"a link to the file",
       [](const std::string& p, const std::string& o) {
         std::ofstream(o) << "old list";
         symlink(o.c_str(), p.c_str());
       },
       S_IFLNK | 0777},
      {"a temporary left behind",
       [](const std::string& p, const std::string&) {
         std::ofstream(p) << "old list";
         std::ofstream(TemporaryNameFor(p)) << "left";
       },
       S_IFREG | 0644},
  };
  for (const auto& c : cases) {
    const mode_t mask = umask(022);
    c.Prepare(path, other);
    const bool left = fs.Exists(TemporaryNameFor(path));
    std::unique_ptr<OutputFile> file = fs.Recreate(path);
    ASSERT_NE(file, nullptr) << c.What;
    EXPECT_TRUE(file->Write("new list"));
    EXPECT_TRUE(file->Close());
    umask(mask);
    EXPECT_EQ(fs.ReadFile(path), "new list") << c.What;
    EXPECT_EQ(mode_of(path), c.Mode) << c.What;
    if (fs.Exists(other)) EXPECT_EQ(fs.ReadFile(other), "new list") << c.What;
    EXPECT_EQ(fs.Exists(TemporaryNameFor(path)), left) << c.What;
    fs.Remove(path);
    fs.Remove(other);
    fs.Remove(TemporaryNameFor(path));
  }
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
