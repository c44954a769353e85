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
    mode_t mode;
    bool read_only;
  } cases[] = {{0444, true}, {0400, true}, {0000, true}, {0644, false},
               {0200, false}, {0464, false}, {0446, false}};
  for (const auto& c : cases) {
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(fs.IsReadOnly(path), c.read_only) << std::oct << c.mode;
  }
  EXPECT_FALSE(fs.IsReadOnly(path + ".missing"));
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  fs.Remove(path);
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
