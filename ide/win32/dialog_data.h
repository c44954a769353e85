#pragma once
// The record a dialog procedure is given with WM_INITDIALOG, kept in the
// dialog's DWLP_USER slot for the messages after it.
#include <windows.h>

// The dialog's record; null for the few messages that come before
// WM_INITDIALOG.
template <class Data>
Data* DialogData(HWND dialog, UINT message, LPARAM lparam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lparam);
  return reinterpret_cast<Data*>(GetWindowLongPtrA(dialog, DWLP_USER));
}
