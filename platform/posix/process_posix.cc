#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/command_words.h"
#include "platform/process.h"

extern char** environ;

namespace {

// Collects the programs started earlier without waiting that have ended, so
// that none lingers as a finished process entry.
void ReapEnded() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

// A bare name is looked for beside this program first, then on the search path.
std::string Resolve(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string beside(self, static_cast<size_t>(n));
    beside = beside.substr(0, beside.rfind('/') + 1) + program;
    if (access(beside.c_str(), X_OK) == 0) return beside;
  }
  return program;
}

ProgramRun Spawn(const std::string& name, const std::vector<std::string>& words, bool wait) {
  ProgramRun run;
  if (name.empty()) return run;
  ReapEnded();
  const std::string program = Resolve(name);
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return run;
  run.Started = true;
  if (wait) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal counts as failed, as its own exit would.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return run;
}

}  // namespace

ProgramRun StartProgram(const std::string& program, const std::string& command_line, bool wait) {
  std::vector<std::string> words = SplitCommandWords(command_line);
  if (words.empty()) words.push_back(program);
  return Spawn(program, words, wait);
}

bool OpenDocument(const std::string& path) { return Spawn("xdg-open", {"xdg-open", path}, false).Started; }
