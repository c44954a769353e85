// The clock window as a modeless dialog (template in clock_window.rc). OK only
// records the command; CANCEL, Esc and the close box close the window.
#include <windows.h>

#include <string>

#include "tools/timesync/clock_window.h"
#include "tools/timesync/win32/clock_window_resource.h"

namespace {

const int kTextIds[] = {IDC_CLOCK_LABEL, IDC_CLOCK_DATE, IDC_CLOCK_TIME, IDC_CLOCK_QUESTION};

class Win32ClockWindow : public ClockWindow {
 public:
  Win32ClockWindow() {
    dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CLOCK_WINDOW), nullptr,
                                 Procedure, reinterpret_cast<LPARAM>(this));
    if (!dialog_) {
      stop_confirmed_ = true;
      return;
    }
    ShowWindow(dialog_, SW_SHOW);
    UpdateWindow(dialog_);
  }
  ~Win32ClockWindow() override {
    if (dialog_) DestroyWindow(dialog_);
    if (font_) DeleteObject(font_);
  }

  void ShowClock(const std::string& date, const std::string& time) override {
    if (!dialog_) return;
    // The loop runs without pause; setting an unchanged text would only flicker.
    if (date != date_) SetDlgItemTextA(dialog_, IDC_CLOCK_DATE, date.c_str());
    if (time != time_) SetDlgItemTextA(dialog_, IDC_CLOCK_TIME, time.c_str());
    date_ = date;
    time_ = time;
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

  int LastCommand() const override { return last_command_; }
  bool StopConfirmed() const override { return stop_confirmed_; }

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrA(dialog, DWLP_USER, lparam);
      reinterpret_cast<Win32ClockWindow*>(lparam)->SetTextFont(dialog);
      SetFocus(GetDlgItem(dialog, IDOK));
      return FALSE;
    }
    auto* self = reinterpret_cast<Win32ClockWindow*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!self) return FALSE;
    switch (message) {
      case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
          self->last_command_ = kOkCommand;
        } else if (LOWORD(wparam) == IDCANCEL) {
          self->last_command_ = kCancelCommand;
          self->Close();
        }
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

  // The four texts in 10-point MS Sans Serif; the buttons keep the dialog's font.
  void SetTextFont(HWND dialog) {
    HDC screen = GetDC(nullptr);
    int height = -(10 * GetDeviceCaps(screen, LOGPIXELSY)) / 72;
    ReleaseDC(nullptr, screen);
    font_ = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    if (!font_) return;
    for (int id : kTextIds) SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }

  void Close() {
    stop_confirmed_ = true;
    HWND dialog = dialog_;
    dialog_ = nullptr;
    if (dialog) DestroyWindow(dialog);
  }

  HWND dialog_ = nullptr;
  HWND focus_ = nullptr;
  HFONT font_ = nullptr;
  std::string date_, time_;
  int last_command_ = kNoCommand;
  bool stop_confirmed_ = false;
};

}  // namespace

std::unique_ptr<ClockWindow> ShowClockWindow() { return std::make_unique<Win32ClockWindow>(); }
