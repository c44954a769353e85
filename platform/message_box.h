#pragma once
// A stop-icon, system-modal message box with one OK button. Lines of `text`
// are separated by "\r". On POSIX the caption and text go to stderr.
#include <string>

void ShowMessageBox(const std::string& caption, const std::string& text);
