#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "simulator/virtual_logic/pty_line.h"

namespace vlogic {

namespace {

// A link made by this line or by a pty tool such as socat: safe to replace.
bool IsPtyLink(const std::string& path) {
  char target[4096];
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  if (n < 0) return false;
  target[n] = 0;
  return std::strncmp(target, "/dev/pts/", 9) == 0;
}

}  // namespace

std::unique_ptr<PtyLine> PtyLine::Open(const std::string& link, std::string* error) {
  struct stat st;
  if (lstat(link.c_str(), &st) == 0 && !IsPtyLink(link)) {
    *error = link + " exists and is not a link to a pseudo-terminal: not replaced";
    return nullptr;
  }
  std::unique_ptr<PtyLine> line(new PtyLine);
  line->Master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (line->Master < 0 || grantpt(line->Master) != 0 || unlockpt(line->Master) != 0) {
    *error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
    return nullptr;
  }
  line->Device_ = ptsname(line->Master);
  if (!line->OpenFarEnd()) {
    *error = "cannot open " + line->Device_ + ": " + std::strerror(errno);
    return nullptr;
  }
  // The link appears whole or not at all.
  const std::string temporary = link + ".new";
  unlink(temporary.c_str());
  if (symlink(line->Device_.c_str(), temporary.c_str()) != 0 ||
      rename(temporary.c_str(), link.c_str()) != 0) {
    *error = "cannot link " + link + " to " + line->Device_ + ": " + std::strerror(errno);
    unlink(temporary.c_str());
    return nullptr;
  }
  line->Link = link;
  return line;
}

bool PtyLine::OpenFarEnd() {
  if (FarEnd >= 0) close(FarEnd);
  FarEnd = open(Device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (FarEnd < 0) return false;
  // Raw bytes both ways until a tool sets the line: no echo, no CR/LF
  // translation, and no XON/XOFF (a 0x13 from the logic would stop the tool's output).
  termios t;
  if (tcgetattr(FarEnd, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(FarEnd, TCSANOW, &t);
  }
  return true;
}

PtyLine::~PtyLine() {
  if (!Link.empty()) {
    char target[4096];
    const ssize_t n = readlink(Link.c_str(), target, sizeof target - 1);
    if (n >= 0 && Device_ == std::string(target, static_cast<size_t>(n))) unlink(Link.c_str());
  }
  if (FarEnd >= 0) close(FarEnd);
  if (Master >= 0) close(Master);
}

PtyLine::Received PtyLine::Read(int timeout_ms) {
  Received got;
  // A hang-up (TIOCVHANGUP) kills every descriptor of the far end, ours too,
  // while the master sees nothing: ours reports it.
  pollfd p[2] = {{Master, POLLIN, 0}, {FarEnd, 0, 0}};
  int wait = timeout_ms;
  while (poll(p, 2, wait) > 0) {
    if (p[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      got.HungUp = true;
      OpenFarEnd();
      p[1].fd = FarEnd;
    }
    if (!(p[0].revents & POLLIN)) break;
    uint8_t buffer[4096];
    const ssize_t n = read(Master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.Bytes.insert(got.Bytes.end(), buffer, buffer + n);
    wait = 0;
  }
  return got;
}

bool PtyLine::Send(const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(Master, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace vlogic
