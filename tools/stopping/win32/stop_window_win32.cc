// The stop window as a modeless dialog (template in stop_window.rc). OK,
// Enter, Esc and the close box all confirm and close it.
#include <windows.h>

#include "tools/serial/win32/tool_dialog.h"
#include "tools/stopping/stop_window.h"
#include "tools/stopping/win32/stop_window_resource.h"

namespace {

class Win32StopWindow : public StopWindow {
 public:
  Win32StopWindow()
      : Dialog(IDD_STOP_WINDOW, {nullptr, [this](int id) {
                                   if (id == IDOK || id == IDCANCEL) Dialog.Close();
                                 }}) {}

  void Pump() override { Dialog.Pump(); }
  // Also true when the window could not be made: there is nothing to wait for.
  bool StopConfirmed() const override { return !Dialog.IsOpen(); }

 private:
  ToolDialog Dialog;
};

}  // namespace

std::unique_ptr<StopWindow> ShowStopWindow() { return std::make_unique<Win32StopWindow>(); }
