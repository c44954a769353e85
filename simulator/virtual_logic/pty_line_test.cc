// The line a tool opens through the link: what it refuses, bytes both
// ways, and a hang-up that the line survives.
#include "simulator/virtual_logic/pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

namespace vlogic {
namespace {

class PtyLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pty_line_test.XXXXXX";
    Folder = mkdtemp(pattern);
    Link = Folder + "/COM2";
  }
  void TearDown() override { std::system(("rm -rf " + Folder).c_str()); }

  // Opens the port as a tool does, raw.
  int OpenPort() {
    const int fd = open(Link.c_str(), O_RDWR | O_NOCTTY);
    termios t;
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
  }

  std::vector<uint8_t> ReadAll(PtyLine& line, size_t want, bool* hung_up = nullptr) {
    std::vector<uint8_t> got;
    for (int i = 0; i < 50 && got.size() < want; ++i) {
      PtyLine::Received r = line.Read(20);
      got.insert(got.end(), r.Bytes.begin(), r.Bytes.end());
      if (hung_up && r.HungUp) *hung_up = true;
    }
    return got;
  }

  std::string Folder, Link;
};

TEST_F(PtyLineTest, RefusesAFileThatIsNoPtyLink) {
  std::ofstream(Link) << "keep me";
  std::string error;
  EXPECT_EQ(PtyLine::Open(Link, &error), nullptr);
  EXPECT_NE(error.find("is not a link to a pseudo-terminal"), std::string::npos) << error;
  std::ifstream kept(Link);
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "keep me");

  unlink(Link.c_str());
  ASSERT_EQ(symlink((Folder + "/elsewhere").c_str(), Link.c_str()), 0);
  EXPECT_EQ(PtyLine::Open(Link, &error), nullptr);
}

TEST_F(PtyLineTest, ReplacesAStaleLinkAndRemovesItsOwnAtTheEnd) {
  ASSERT_EQ(symlink("/dev/pts/999999", Link.c_str()), 0);
  std::string error;
  {
    std::unique_ptr<PtyLine> line = PtyLine::Open(Link, &error);
    ASSERT_NE(line, nullptr) << error;
    char target[256] = {};
    ASSERT_GT(readlink(Link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(line->Device(), target);
  }
  struct stat st;
  EXPECT_NE(lstat(Link.c_str(), &st), 0);
}

TEST_F(PtyLineTest, CarriesBytesBothWaysAndSurvivesAHangUp) {
  std::string error;
  std::unique_ptr<PtyLine> line = PtyLine::Open(Link, &error);
  ASSERT_NE(line, nullptr) << error;
  int port = OpenPort();
  // A newline and XOFF are data, not line discipline.
  const std::vector<uint8_t> sent = {0x0A, 0x13, 0x01, 0xC8, 0xF0, 0x9F};
  ASSERT_EQ(write(port, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  EXPECT_EQ(ReadAll(*line, sent.size()), sent);
  ASSERT_TRUE(line->Send({0x13, 0x55}));
  pollfd p{port, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  uint8_t answer[2] = {};
  EXPECT_EQ(read(port, answer, 2), 2);
  EXPECT_EQ(answer[0], 0x13);

  // A tool that hangs the line up; the next one finds it working.
  ioctl(port, TIOCVHANGUP);
  close(port);
  bool hung_up = false;
  ReadAll(*line, 1, &hung_up);
  EXPECT_TRUE(hung_up);
  port = OpenPort();
  ASSERT_GE(port, 0);
  const uint8_t run = 0x0A;
  ASSERT_EQ(write(port, &run, 1), 1);
  EXPECT_EQ(ReadAll(*line, 1), std::vector<uint8_t>{0x0A});
  close(port);
  // A tool that only closes the port is no hang-up.
  port = OpenPort();
  close(port);
  hung_up = false;
  ReadAll(*line, 1, &hung_up);
  EXPECT_FALSE(hung_up);
}

}  // namespace
}  // namespace vlogic
