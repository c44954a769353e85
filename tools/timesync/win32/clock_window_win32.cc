// The clock window as a modeless dialog (template in clock_window.rc). OK only
// records the command; CANCEL, Esc and the close box close the window.
#include <windows.h>

#include <string>

#include "tools/serial/win32/tool_dialog.h"
#include "tools/timesync/clock_window.h"
#include "tools/timesync/win32/clock_window_resource.h"

namespace {

const int kTextIds[] = {IDC_CLOCK_LABEL, IDC_CLOCK_DATE, IDC_CLOCK_TIME, IDC_CLOCK_QUESTION};

// How long one pump may wait for a message: the clock and the answer are
// still seen within a fraction of a second, and the loops that pump the
// window no longer spin a processor core (and as much again of Wine's server).
constexpr DWORD kPumpWaitMs = 20;

class Win32ClockWindow : public ClockWindow {
 public:
  Win32ClockWindow()
      : Dialog(IDD_CLOCK_WINDOW,
               {[this](HWND dialog) { SetTextFont(dialog); }, [this](int id) { OnCommand(id); }}) {}
  ~Win32ClockWindow() override {
    Dialog.Close();  // before its font goes
    if (Font) DeleteObject(Font);
  }

  void ShowClock(const std::string& date, const std::string& time) override {
    if (!Dialog.IsOpen()) return;
    // The loop calls this on every pass; setting an unchanged text would only flicker.
    if (date != Date) SetDlgItemTextA(Dialog.handle(), IDC_CLOCK_DATE, date.c_str());
    if (time != Time) SetDlgItemTextA(Dialog.handle(), IDC_CLOCK_TIME, time.c_str());
    Date = date;
    Time = time;
  }

  void Pump() override {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpWaitMs, QS_ALLINPUT);
    Dialog.Pump();
  }
  int LastCommand() const override { return LastCommand_; }
  // Also true when the window could not be made.
  bool StopConfirmed() const override { return !Dialog.IsOpen(); }

 private:
  void OnCommand(int id) {
    if (id == IDOK) {
      LastCommand_ = kOkCommand;
    } else if (id == IDCANCEL) {
      LastCommand_ = kCancelCommand;
      Dialog.Close();
    }
  }

  // The four texts in 10-point MS Sans Serif; the buttons keep the dialog's font.
  void SetTextFont(HWND dialog) {
    HDC screen = GetDC(nullptr);
    int height = -(10 * GetDeviceCaps(screen, LOGPIXELSY)) / 72;
    ReleaseDC(nullptr, screen);
    Font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    if (!Font) return;
    for (int id : kTextIds) SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(Font), TRUE);
  }

  // Made before the dialog, whose creation sets the font.
  HFONT Font = nullptr;
  std::string Date, Time;
  int LastCommand_ = kNoCommand;
  ToolDialog Dialog;
};

}  // namespace

std::unique_ptr<ClockWindow> ShowClockWindow() { return std::make_unique<Win32ClockWindow>(); }
