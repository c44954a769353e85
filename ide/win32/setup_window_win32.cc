// The setup window: every edit goes straight into the working copy.
#include <windows.h>

#include <string_view>

#include "ide/config_file.h"
#include "ide/config_keys.h"
#include "ide/ide_windows.h"
#include "ide/setup_session.h"
#include "ide/win32/dialog_data.h"
#include "ide/win32/resource.h"

namespace ck = config_key;

namespace {

struct SetupData {
  SetupSession& Session;
  bool Filling = false;  // the window's own changes are not edits
};

struct PathControl {
  int Button;
  int Text;
  PathButton Which;
};
const PathControl kPathControls[] = {
    {IDC_SETUP_PROGRAM, IDC_SETUP_PROGRAM_TEXT, PathButton::kProgram},
    {IDC_SETUP_EDITOR, IDC_SETUP_EDITOR_TEXT, PathButton::kEditor},
    {IDC_SETUP_MONITOR, IDC_SETUP_MONITOR_TEXT, PathButton::kMonitor},
    {IDC_SETUP_USER1, IDC_SETUP_USER1_TEXT, PathButton::kUser1},
    {IDC_SETUP_USER2, IDC_SETUP_USER2_TEXT, PathButton::kUser2},
};

struct ValueControl {
  int Id;
  std::string_view Key;
  bool IsList;
};
const ValueControl kValueControls[] = {
    {IDC_SETUP_LOGIC, ck::kLogic, true},        {IDC_SETUP_PORT, ck::kPort, true},
    {IDC_SETUP_PASSWORD, ck::kPassword, false}, {IDC_SETUP_START_H, ck::kStartH, false},
    {IDC_SETUP_END_H, ck::kEndH, false},        {IDC_SETUP_START_X, ck::kStartX, false},
    {IDC_SETUP_END_X, ck::kEndX, false},
};

void SetText(HWND dialog, int id, const std::string& text) { SetDlgItemTextA(dialog, id, text.c_str()); }

std::string ControlText(HWND control) {
  int length = GetWindowTextLengthA(control);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  int got = GetWindowTextA(control, text.data(), length + 1);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

void FillList(HWND dialog, int id, const std::vector<std::string>& entries, int selected) {
  HWND list = GetDlgItem(dialog, id);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& entry : entries)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void FillSetupWindow(HWND dialog, SetupData& data) {
  data.Filling = true;
  SetupView view = data.Session.Fill();
  FillList(dialog, IDC_SETUP_LOGIC, view.LogicTypes, view.LogicSelected);
  std::vector<std::string> ports;
  for (int i = 0; i < kPortCount; ++i) ports.push_back(PortName(i));
  FillList(dialog, IDC_SETUP_PORT, ports, view.PortSelected);
  SetWindowTextA(dialog, view.Caption.c_str());
  SetText(dialog, IDC_SETUP_PROGRAM_TEXT, view.Program);
  SetText(dialog, IDC_SETUP_EDITOR_TEXT, view.Editor);
  SetText(dialog, IDC_SETUP_MONITOR_TEXT, view.Monitor);
  SetText(dialog, IDC_SETUP_USER1_TEXT, view.User1);
  SetText(dialog, IDC_SETUP_USER2_TEXT, view.User2);
  SetText(dialog, IDC_SETUP_PASSWORD, view.Password);
  SetText(dialog, IDC_SETUP_START_H, view.StartH);
  SetText(dialog, IDC_SETUP_END_H, view.EndH);
  SetText(dialog, IDC_SETUP_START_X, view.StartX);
  SetText(dialog, IDC_SETUP_END_X, view.EndX);
  data.Filling = false;
}

// A list or edit box told us something: its content goes to the working copy.
void ValueChanged(HWND dialog, SetupData& data, const ValueControl& control) {
  if (data.Filling) return;
  HWND window = GetDlgItem(dialog, control.Id);
  if (!control.IsList) {
    data.Session.Edit(control.Key, ControlText(window));
    return;
  }
  LRESULT selected = SendMessageA(window, LB_GETCURSEL, 0, 0);
  // A list without a selection (only a focus change can report one) keeps
  // the stored value instead of erasing it.
  if (selected == LB_ERR) return;
  LRESULT length = SendMessageA(window, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0);
  if (length == LB_ERR) return;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(window, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  data.Session.Edit(control.Key, text);
}

// Edit boxes take no more than fits into one line of the file.
void LimitEditBoxes(HWND dialog) {
  for (const ValueControl& c : kValueControls) {
    if (c.IsList) continue;
    WPARAM limit = kMaxConfigLineLength - c.Key.size() - 1;
    SendDlgItemMessageA(dialog, c.Id, EM_LIMITTEXT, limit, 0);
  }
}

bool IsPathText(int id) {
  for (const PathControl& c : kPathControls)
    if (c.Text == id) return true;
  return false;
}

bool Command(HWND dialog, SetupData& data, int id, int code) {
  for (const ValueControl& c : kValueControls) {
    if (c.Id == id) {
      ValueChanged(dialog, data, c);
      return true;
    }
  }
  if (code != BN_CLICKED) return false;
  for (const PathControl& c : kPathControls) {
    if (c.Button == id) {
      if (auto shown = data.Session.ChoosePath(c.Which)) SetText(dialog, c.Text, *shown);
      return true;
    }
  }
  switch (id) {
    case IDC_SETUP_LOAD:
      if (data.Session.Load()) FillSetupWindow(dialog, data);
      return true;
    case IDC_SETUP_SAVE_AS:
      if (data.Session.SaveAs()) FillSetupWindow(dialog, data);
      return true;
    case IDOK:
      if (data.Session.Ok()) EndDialog(dialog, IDOK);
      return true;
    case IDCANCEL:  // also Esc and the close box
      EndDialog(dialog, IDCANCEL);
      return true;
  }
  return false;
}

INT_PTR CALLBACK SetupProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* data = DialogData<SetupData>(dialog, message, lparam);
  switch (message) {
    case WM_INITDIALOG:
      LimitEditBoxes(dialog);
      FillSetupWindow(dialog, *data);
      return TRUE;
    case WM_CTLCOLORSTATIC:
      if (IsPathText(GetDlgCtrlID(reinterpret_cast<HWND>(lparam)))) {
        SetBkColor(reinterpret_cast<HDC>(wparam), RGB(255, 255, 255));
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
      }
      return FALSE;
    case WM_COMMAND:
      if (!data) return FALSE;
      return Command(dialog, *data, LOWORD(wparam), HIWORD(wparam));
  }
  return FALSE;
}

}  // namespace

void SetupWindow(void* parent, Ide& ide) {
  SetupSession session(ide);
  SetupData data{session};
  DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SETUP), static_cast<HWND>(parent),
                  SetupProc, reinterpret_cast<LPARAM>(&data));
  session.Close();
}
