#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/progress_window.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

// The terminal stand-in for the progress window: line 1 is redrawn in place
// on a terminal, and nothing at all is written otherwise.
class TerminalProgress : public ProgressWindow {
 public:
  explicit TerminalProgress(bool visible) : visible_(visible) {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
  }
  ~TerminalProgress() override {
    if (visible_) std::fputs("\n", stderr);
    signal(SIGINT, SIG_DFL);
  }
  void SetLine(int line, const std::string& text) override {
    if (line == 1) line1_ = text; else line2_ = text;
    if (visible_) {
      std::fprintf(stderr, "\r%-16s %s\033[K", line1_.c_str(), line2_.c_str());
      std::fflush(stderr);
    }
  }
  void Pump() override {}
  void Poll() override {}
  bool Closed() const override { return g_interrupted != 0; }
  // The terminal keeps the last line after the run: nothing to wait for.
  void Linger(int) override {}

 private:
  bool visible_;
  std::string line1_, line2_;
};

}  // namespace

std::unique_ptr<ProgressWindow> OpenProgressWindow(const std::string&, const std::string& line1,
                                                   const std::string& line2) {
  g_interrupted = 0;
  auto window = std::make_unique<TerminalProgress>(isatty(STDERR_FILENO) != 0);
  window->SetLine(1, line1);
  window->SetLine(2, line2);
  return window;
}
