#include "platform/progress_window.h"

namespace {

class SilentProgress : public ProgressWindow {
 public:
  void SetLine(int, const std::string&) override {}
  void Pump() override {}
  void Poll() override {}
  bool Closed() const override { return false; }
  void Linger(int) override {}
};

}  // namespace

std::unique_ptr<ProgressWindow> OpenSilentProgressWindow() { return std::make_unique<SilentProgress>(); }
