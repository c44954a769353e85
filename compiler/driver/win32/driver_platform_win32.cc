#include <windows.h>

#include "compiler/driver/driver_platform.h"
#include "compiler/model/compile_options.h"
#include "platform/message_box.h"

// Options begin with '/' and folders are separated by '\'.
bool SlashWordsMayBePaths() { return false; }

// A GUI program has a standard error handle only when its starter gave it
// one (an editor or CI that redirects it); otherwise nothing is written.
bool HasStandardError() {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

void WriteStandardError(std::string_view text) {
  if (!HasStandardError()) return;
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0)
      return;
    text.remove_prefix(written);
  }
}

bool MessageBoxesUseStandardError() { return false; }

// Like the usage box: a GUI program has no console to print on.
void ShowOptionText(const std::string& text) { ShowMessageBox(kCompilerBanner, text); }
