#include "tools/serial/win32/tool_dialog.h"

ToolDialog::ToolDialog(int template_id, Handlers handlers) : handlers_(std::move(handlers)) {
  dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(template_id), nullptr,
                               Procedure, reinterpret_cast<LPARAM>(this));
  if (!dialog_) return;
  ShowWindow(dialog_, SW_SHOW);
  UpdateWindow(dialog_);
}

void ToolDialog::Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!dialog_ || !IsDialogMessageA(dialog_, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

void ToolDialog::Close() {
  HWND dialog = dialog_;
  dialog_ = nullptr;
  if (dialog) DestroyWindow(dialog);
}

INT_PTR CALLBACK ToolDialog::Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lparam);
    auto* self = reinterpret_cast<ToolDialog*>(lparam);
    if (self->handlers_.init) self->handlers_.init(dialog);
    SetFocus(GetDlgItem(dialog, IDOK));
    return FALSE;
  }
  auto* self = reinterpret_cast<ToolDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (self->handlers_.command) self->handlers_.command(LOWORD(wparam));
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
