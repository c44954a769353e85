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
  explicit TerminalProgress(bool visible) : Visible(visible) {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
  }
  ~TerminalProgress() override {
    if (Visible) std::fputs("\n", stderr);
    signal(SIGINT, SIG_DFL);
  }
  void SetLine(int line, const std::string& text) override {
    if (line == 1) Line1 = text;
    else Line2 = text;
    if (Visible) {
      std::fprintf(stderr, "\r%-16s %s\033[K", Line1.c_str(), Line2.c_str());
      std::fflush(stderr);
    }
  }
  void Pump() override {}
  void Poll() override {}
  bool Closed() const override { return g_interrupted != 0; }
  // The terminal keeps the last line after the run: nothing to wait for.
  void Linger(int) override {}

 private:
  bool Visible;
  std::string Line1, Line2;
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
