#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "simulator/s51/child_process.h"
#include "simulator/s51/posix/spawn_posix.h"

extern char** environ;

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool Executable(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool ProgramFound(const std::string& program) {
  if (program.find('/') != std::string::npos) return Executable(program);
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  while (from <= folders.size()) {
    size_t to = folders.find(':', from);
    if (to == std::string::npos) to = folders.size();
    const std::string folder = folders.substr(from, to - from);
    if (Executable((folder.empty() ? "." : folder) + "/" + program)) return true;
    from = to + 1;
  }
  return false;
}

bool SpawnWithActions(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions, pid_t* pid) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int spawned = posix_spawnp(pid, argv[0].c_str(), actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(actions);
  return spawned == 0;
}

ChildResult RunChild(const std::vector<std::string>& argv, const std::string& output_path,
                     double limit_seconds) {
  ChildResult result;
  if (argv.empty() || !ProgramFound(argv[0])) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  if (!SpawnWithActions(argv, &actions, &pid)) return result;
  result.Started = true;
  // Polled rather than waited on with a signal: no handler to install, and
  // a run lasts far longer than the poll step.
  const double deadline = Now() + limit_seconds;
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) return result;
    if (Now() > deadline) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      result.TimedOut = true;
      return result;
    }
    const timespec step{0, 2'000'000};
    nanosleep(&step, nullptr);
  }
  if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  return result;
}
