// The stop window as a modeless dialog (template in stop_window.rc). OK,
// Enter, Esc and the close box all confirm and close it.
#include <windows.h>

#include "tools/stopping/stop_window.h"
#include "tools/stopping/win32/stop_window_resource.h"

namespace {

class Win32StopWindow : public StopWindow {
 public:
  Win32StopWindow() {
    dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_STOP_WINDOW), nullptr,
                                 Procedure, reinterpret_cast<LPARAM>(this));
    if (!dialog_) {
      confirmed_ = true;  // nothing to wait for without a window
      return;
    }
    ShowWindow(dialog_, SW_SHOW);
    UpdateWindow(dialog_);
  }
  ~Win32StopWindow() override {
    if (dialog_) DestroyWindow(dialog_);
  }

  void Pump() override {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!dialog_ || !IsDialogMessageA(dialog_, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }

  bool StopConfirmed() const override { return confirmed_; }

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrA(dialog, DWLP_USER, lparam);
      SetFocus(GetDlgItem(dialog, IDOK));
      return FALSE;
    }
    auto* self = reinterpret_cast<Win32StopWindow*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!self) return FALSE;
    switch (message) {
      case WM_COMMAND:
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) self->Close();
        return TRUE;
      case WM_CLOSE:
        self->Close();
        return TRUE;
      case WM_ACTIVATE:
        // Keep the focused control across deactivation.
        if (LOWORD(wparam) == WA_INACTIVE) {
          self->focus_ = GetFocus();
        } else if (self->focus_ && IsChild(dialog, self->focus_)) {
          SetFocus(self->focus_);
          return TRUE;
        }
        return FALSE;
    }
    return FALSE;
  }

  void Close() {
    confirmed_ = true;
    HWND dialog = dialog_;
    dialog_ = nullptr;
    if (dialog) DestroyWindow(dialog);
  }

  HWND dialog_ = nullptr;
  HWND focus_ = nullptr;
  bool confirmed_ = false;
};

}  // namespace

std::unique_ptr<StopWindow> ShowStopWindow() { return std::make_unique<Win32StopWindow>(); }
