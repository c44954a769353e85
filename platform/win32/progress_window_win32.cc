// The compiler's progress window: a modeless dialog built from an in-memory
// template, so that the platform library needs no resource file.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/progress_window.h"

namespace {

constexpr int kLine1Id = 1001;
constexpr int kLine2Id = 1002;
constexpr WORD kStaticClass = 0x0082;
constexpr DWORD kPollIntervalMs = 50;

// DLGTEMPLATE and DLGITEMTEMPLATE records are a packed stream of WORDs with
// strings in UTF-16 and every item aligned on a DWORD.
class TemplateWriter {
 public:
  void Word(WORD value) { Words.push_back(value); }
  void Dword(DWORD value) {
    Word(LOWORD(value));
    Word(HIWORD(value));
  }
  void Text(const std::string& text) {
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> wide(n > 0 ? n : 1, L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), n);
    for (wchar_t c : wide) Word(static_cast<WORD>(c));  // includes the terminator
  }
  void AlignDword() {
    if (Words.size() % 2) Word(0);
  }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(Words.data()); }

 private:
  std::vector<WORD> Words;
};

void AddStatic(TemplateWriter& t, int id, short x, short y, const std::string& text) {
  t.AlignDword();
  t.Dword(WS_CHILD | WS_VISIBLE | SS_LEFT);
  t.Dword(0);  // extended style
  t.Word(x);
  t.Word(y);
  t.Word(180);
  t.Word(15);
  t.Word(static_cast<WORD>(id));
  t.Word(0xFFFF);
  t.Word(kStaticClass);
  t.Text(text);
  t.Word(0);  // no creation data
}

void BuildTemplate(const std::string& caption, const std::string& line1, const std::string& line2,
                   TemplateWriter& t) {
  t.Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
  t.Dword(0);  // extended style
  t.Word(2);   // items
  t.Word(0);   // x, y: placed on the screen's centre after creation
  t.Word(0);
  t.Word(200);
  t.Word(60);
  t.Word(0);  // no menu
  t.Word(0);  // default dialog class
  t.Text(caption);
  t.Word(14);  // points
  t.Text("MS Sans Serif");
  AddStatic(t, kLine1Id, 10, 10, line1);
  AddStatic(t, kLine2Id, 10, 35, line2);
}

class DialogProgress : public ProgressWindow {
 public:
  DialogProgress(const std::string& caption, const std::string& line1, const std::string& line2) {
    TemplateWriter t;
    BuildTemplate(caption, line1, line2, t);
    Hwnd = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.Get(), nullptr, DialogProc,
                                      reinterpret_cast<LPARAM>(this));
    if (!Hwnd) return;
    CentreOnScreen();
    ShowWindow(Hwnd, SW_SHOW);
    UpdateWindow(Hwnd);
  }
  // The window is not destroyed: it goes away with the process, and a
  // DestroyWindow of a shown window at the end cost about 2 s under Wine on
  // an X screen without a window manager.
  ~DialogProgress() override = default;
  void SetLine(int line, const std::string& text) override {
    if (!Hwnd) return;
    HWND control = GetDlgItem(Hwnd, line == 1 ? kLine1Id : kLine2Id);
    SetWindowTextA(control, text.c_str());
    // Painted now, not at the next service point: the final "OK" stays up
    // for 300 ms without the window being serviced.
    UpdateWindow(control);
    GdiFlush();
  }
  void Pump() override {
    LastService = GetTickCount();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (Hwnd && IsDialogMessageA(Hwnd, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // GetTickCount reads a shared clock page, so the check costs next to
  // nothing; a look at the queue costs about 47 us under Wine.
  void Poll() override {
    if (GetTickCount() - LastService >= kPollIntervalMs) Pump();
  }
  bool Closed() const override { return Closed_; }
  // Painting goes on while the window lingers, so that "OK" is shown even
  // where the screen is updated only when a program waits for messages.
  void Linger(int ms) override {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    for (DWORD now = GetTickCount(); static_cast<LONG>(end - now) > 0; now = GetTickCount()) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
      Pump();
    }
  }

 private:
  void CentreOnScreen() {
    RECT r;
    GetWindowRect(Hwnd, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(Hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrA(hwnd, DWLP_USER, lparam);
      return TRUE;
    }
    auto* self = reinterpret_cast<DialogProgress*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    if (!self) return FALSE;
    switch (message) {
      case WM_CLOSE:
        // The compile loop sees the flag at its next service point and ends
        // the run; the window itself stays until the process ends.
        self->Closed_ = true;
        return TRUE;
      case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE) {
          self->Focus = GetFocus();
        } else if (self->Focus && IsWindow(self->Focus)) {
          SetFocus(self->Focus);
          return TRUE;
        }
        return FALSE;
    }
    return FALSE;
  }

  HWND Hwnd = nullptr;
  HWND Focus = nullptr;
  bool Closed_ = false;
  DWORD LastService = GetTickCount();
};

}  // namespace

std::unique_ptr<ProgressWindow> OpenProgressWindow(const std::string& caption, const std::string& line1,
                                                   const std::string& line2) {
  return std::make_unique<DialogProgress>(caption, line1, line2);
}
