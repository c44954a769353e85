// Placeholder until the dialog version lands: a plain window with two lines.
#include <windows.h>

#include "platform/progress_window.h"

namespace {

class NullProgress : public ProgressWindow {
 public:
  void SetLine(int, const std::string&) override {}
  void Pump() override {}
  bool Closed() const override { return false; }
};

}  // namespace

std::unique_ptr<ProgressWindow> OpenProgressWindow(const std::string&, const std::string&,
                                                   const std::string&) {
  return std::make_unique<NullProgress>();
}

std::unique_ptr<ProgressWindow> OpenSilentProgressWindow() { return std::make_unique<NullProgress>(); }
