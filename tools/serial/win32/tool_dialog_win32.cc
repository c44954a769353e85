#include "tools/serial/win32/tool_dialog.h"

ToolDialog::ToolDialog(int template_id, Handlers handlers) : Handlers_(std::move(handlers)) {
  Dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(template_id), nullptr, Procedure,
                              reinterpret_cast<LPARAM>(this));
  if (!Dialog) return;
  ShowWindow(Dialog, SW_SHOW);
  UpdateWindow(Dialog);
}

void ToolDialog::Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!Dialog || !IsDialogMessageA(Dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

void ToolDialog::Close() {
  HWND dialog = Dialog;
  Dialog = nullptr;
  if (dialog) DestroyWindow(dialog);
}

INT_PTR CALLBACK ToolDialog::Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lparam);
    auto* self = reinterpret_cast<ToolDialog*>(lparam);
    if (self->Handlers_.Init) self->Handlers_.Init(dialog);
    SetFocus(GetDlgItem(dialog, IDOK));
    return FALSE;
  }
  auto* self = reinterpret_cast<ToolDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (self->Handlers_.Command) self->Handlers_.Command(LOWORD(wparam));
      return TRUE;
    case WM_CLOSE: self->Close(); return TRUE;
    case WM_ACTIVATE:
      // Keep the focused control across deactivation.
      if (LOWORD(wparam) == WA_INACTIVE) {
        self->Focus = GetFocus();
      } else if (self->Focus && IsChild(dialog, self->Focus)) {
        SetFocus(self->Focus);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
