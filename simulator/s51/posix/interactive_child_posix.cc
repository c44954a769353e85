#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "simulator/s51/child_process.h"
#include "simulator/s51/interactive_child.h"
#include "simulator/s51/posix/spawn_posix.h"

namespace {

class PosixChild : public InteractiveChild {
 public:
  PosixChild(pid_t pid, int to, int from) : Pid(pid), To(to), From(from) {}
  ~PosixChild() override {
    close(To);
    close(From);
    kill(Pid, SIGKILL);
    int status = 0;
    while (waitpid(Pid, &status, 0) < 0 && errno == EINTR) {
    }
  }

  bool Send(const std::string& text) override {
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(To, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  bool Receive(std::string& into, double wait_seconds) override {
    pollfd p{From, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(wait_seconds * 1000));
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return true;
    char buffer[4096];
    const ssize_t n = read(From, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR;
    if (n == 0) return false;
    into.append(buffer, static_cast<size_t>(n));
    return true;
  }

 private:
  pid_t Pid;
  int To, From;
};

}  // namespace

std::unique_ptr<InteractiveChild> InteractiveChild::Start(const std::vector<std::string>& argv) {
  if (argv.empty() || !ProgramFound(argv[0])) return nullptr;
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return nullptr;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  pid_t pid = 0;
  const bool spawned = SpawnWithActions(argv, &actions, &pid);
  close(in[0]);
  close(out[1]);
  if (!spawned) {
    close(in[1]);
    close(out[0]);
    return nullptr;
  }
  // A program that ends early must not end this one with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  return std::make_unique<PosixChild>(pid, in[1], out[0]);
}
