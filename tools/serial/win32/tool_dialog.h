#pragma once
// The modeless dialog under the windows of STOPPING and TIMESYNC: created
// from a template of the program, serviced only when pumped, and keeping its
// focused control across deactivation.
#include <windows.h>

#include <functional>
#include <utility>

class ToolDialog {
 public:
  struct Handlers {
    std::function<void(HWND dialog)> Init;  // WM_INITDIALOG, before the focus goes to OK
    std::function<void(int id)> Command;    // WM_COMMAND of a control
  };

  // Shows the dialog and paints it at once; IsOpen() is false when the
  // template could not be created.
  ToolDialog(int template_id, Handlers handlers);
  ~ToolDialog() { Close(); }
  ToolDialog(const ToolDialog&) = delete;
  ToolDialog& operator=(const ToolDialog&) = delete;

  // Dispatches every pending message of the thread.
  void Pump();
  // Destroys the dialog; the close box comes here too. Safe to call from
  // the dialog's own handlers.
  void Close();
  bool IsOpen() const { return Dialog != nullptr; }
  HWND handle() const { return Dialog; }

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

  Handlers Handlers_;
  HWND Dialog = nullptr;
  HWND Focus = nullptr;
};
