#include <csignal>
#include <ctime>
#include <unistd.h>

#include "platform/interrupt.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

}  // namespace

void CatchInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a write or drain that waits for the line must return.
  sigaction(SIGINT, &action, nullptr);
}

bool InterruptRequested() { return g_interrupted != 0; }

bool PauseUnlessInterrupted(int ms) {
  if (ms <= 0) return !g_interrupted;
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  while (!g_interrupted && nanosleep(&left, &left) != 0) {
  }
  return !g_interrupted;
}

void EndAsInterrupted() {
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
  _exit(128 + SIGINT);
}
