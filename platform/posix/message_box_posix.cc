#include <cstdio>
#include <string>

#include "platform/message_box.h"

void ShowMessageBox(const std::string& caption, const std::string& text) {
  std::string shown = text;
  for (char& c : shown)
    if (c == '\r') c = '\n';
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), shown.c_str());
  std::fflush(stderr);
}
