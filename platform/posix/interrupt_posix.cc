#include <csignal>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/interrupt.h"

namespace {

constexpr int kCaughtSignals[] = {SIGINT, SIGHUP, SIGTERM, SIGQUIT};

// The signal to end with: the first one, unless a Ctrl-C (the close of a
// window) is followed by one that ends the program.
volatile std::sig_atomic_t g_signal = 0;

void OnSignal(int number) {
  if (g_signal == 0 || g_signal == SIGINT) g_signal = number;
}

[[noreturn]] void EndAs(int number) {
  std::fflush(nullptr);
  // The port is closed by now: a core of this orderly end would show nothing.
  if (number == SIGQUIT) {
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
  }
  std::signal(number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(number);
  _exit(128 + number);
}

}  // namespace

void CatchInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int number : kCaughtSignals) sigaddset(&action.sa_mask, number);
  // No SA_RESTART: a write or drain that waits for the line must return.
  for (int number : kCaughtSignals) {
    struct sigaction old {};
    if (sigaction(number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(number, &action, nullptr);
  }
}

bool InterruptRequested() { return g_signal != 0; }

bool PauseUnlessInterrupted(int ms) {
  if (ms <= 0) return !g_signal;
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  while (!g_signal && nanosleep(&left, &left) != 0) {
  }
  return !g_signal;
}

void EndAsInterrupted() { EndAs(g_signal != 0 ? g_signal : SIGINT); }

void EndIfTerminated() {
  if (g_signal != 0 && g_signal != SIGINT) EndAs(g_signal);
}
