// The main window (nine buttons) and the utility window (eight more).
#include <windows.h>

#include <vector>

#include "ide/ide_windows.h"
#include "ide/win32/dialog_data.h"
#include "ide/win32/resource.h"

namespace {

struct MainWindowData {
  Ide& Ide;
  MainActions& Actions;
  HWND& Window;  // set when the dialog exists, for the RUN caption
};

// Pixels per 4 horizontal and per 8 vertical dialog units of `window`.
POINT DialogBase(HWND window) {
  RECT r{0, 0, 4, 8};
  MapDialogRect(window, &r);
  return {r.right > 0 ? r.right : 1, r.bottom > 0 ? r.bottom : 1};
}

DialogPoint ToDialogUnits(HWND window, POINT pixels) {
  POINT base = DialogBase(window);
  return {MulDiv(pixels.x, 4, base.x), MulDiv(pixels.y, 8, base.y)};
}

POINT ToPixels(HWND window, DialogPoint units) {
  POINT base = DialogBase(window);
  return {MulDiv(units.X, base.x, 4), MulDiv(units.Y, base.y, 8)};
}

struct UtilityButton {
  int Id;
  Tool Tool;
};
const UtilityButton kUtilityButtons[] = {
    {IDC_UTIL_UPLOAD, Tool::kUpload},     {IDC_UTIL_COMPARE, Tool::kCompare},
    {IDC_UTIL_BACKUP, Tool::kBackup},     {IDC_UTIL_RESTORE, Tool::kRestore},
    {IDC_UTIL_TIMESYNC, Tool::kTimeSync}, {IDC_UTIL_STOPPING, Tool::kStopping},
    {IDC_UTIL_USER1, Tool::kUser1},       {IDC_UTIL_USER2, Tool::kUser2},
};

INT_PTR CALLBACK UtilityProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* actions = DialogData<MainActions>(dialog, message, lparam);
  switch (message) {
    case WM_INITDIALOG: {
      // Directly under the main column: (-2, 136) dialog units from the
      // main window's client area.
      HWND main = GetParent(dialog);
      POINT at = ToPixels(main, {-2, 136});
      ClientToScreen(main, &at);
      SetWindowPos(dialog, HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (HIWORD(wparam) != BN_CLICKED || !actions) return FALSE;
      for (const UtilityButton& b : kUtilityButtons) {
        if (b.Id == id) {
          actions->StartTool(b.Tool);
          return TRUE;
        }
      }
      return FALSE;
    }
  }
  return FALSE;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(monitor, &info)) reinterpret_cast<std::vector<RECT>*>(param)->push_back(info.rcMonitor);
  return TRUE;
}

ScreenLayout Screens(HWND dialog) {
  ScreenLayout screen;
  DialogPoint desktop = ToDialogUnits(dialog, {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  screen.DesktopWidth = desktop.X;
  screen.DesktopHeight = desktop.Y;
  std::vector<RECT> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  if (monitors.empty()) {  // then the virtual screen counts as one monitor
    int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    monitors.push_back(
        {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)});
  }
  for (const RECT& r : monitors) {
    DialogPoint from = ToDialogUnits(dialog, {r.left, r.top});
    DialogPoint to = ToDialogUnits(dialog, {r.right, r.bottom});
    screen.Monitors.push_back({from.X, from.Y, to.X, to.Y});
  }
  return screen;
}

void PlaceMainWindow(HWND dialog, Ide& ide) {
  RECT r{};
  GetWindowRect(dialog, &r);
  DialogPoint size = ToDialogUnits(dialog, {r.right - r.left, r.bottom - r.top});
  POINT at = ToPixels(dialog, OpeningPosition(ide, Screens(dialog), {size.X, size.Y}));
  SetWindowPos(dialog, HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE);
}

void StoreMainWindow(HWND dialog, Ide& ide) {
  RECT r{};
  GetWindowRect(dialog, &r);
  StorePosition(ide, ToDialogUnits(dialog, {r.left, r.top}));
}

bool MainButton(HWND dialog, MainWindowData& data, int id) {
  MainActions& a = data.Actions;
  switch (id) {
    case IDC_MAIN_EDIT: a.StartTool(Tool::kEdit); return true;
    case IDC_MAIN_COMPILE: a.Compile(); return true;
    case IDC_MAIN_DOWNLOAD: a.Download(); return true;
    case IDC_MAIN_RUN: a.Run(); return true;
    case IDC_MAIN_MONITOR: a.StartTool(Tool::kMonitor); return true;
    case IDC_MAIN_AUTO: a.Auto(); return true;
    case IDC_MAIN_UTILITY:
      DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_UTILITY), dialog, UtilityProc,
                      reinterpret_cast<LPARAM>(&a));
      return true;
    case IDC_MAIN_SETUP: SetupWindow(dialog, data.Ide); return true;
    case IDC_MAIN_HELP: a.Help(); return true;
  }
  return false;
}

INT_PTR CALLBACK MainProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* data = DialogData<MainWindowData>(dialog, message, lparam);
  switch (message) {
    case WM_INITDIALOG:
      data->Window = dialog;
      PlaceMainWindow(dialog, data->Ide);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDCANCEL) {  // Esc and the close box
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (HIWORD(wparam) != BN_CLICKED || !data) return FALSE;
      return MainButton(dialog, *data, LOWORD(wparam));
    case WM_DESTROY:
      if (data) StoreMainWindow(dialog, data->Ide);
      return FALSE;
  }
  return FALSE;
}

}  // namespace

void RunMainWindow(Ide& ide, ProgramStarter& starter) {
  HWND window = nullptr;
  MainActions actions(ide, starter, [&window](RunButtonState state) {
    // Redrawn at once: a start that waits keeps the window from painting.
    if (!window) return;
    SetDlgItemTextA(window, IDC_MAIN_RUN, std::string(RunCaption(state)).c_str());
    UpdateWindow(GetDlgItem(window, IDC_MAIN_RUN));
  });
  MainWindowData data{ide, actions, window};
  DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainProc,
                  reinterpret_cast<LPARAM>(&data));
}
