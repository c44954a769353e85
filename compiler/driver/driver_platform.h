#pragma once
// The few things of the compile run that differ between platforms.
#include <string>
#include <string_view>

// Whether a word that begins with '/' may still be a file name: true where
// '/' is the folder separator, so that absolute paths can be given.
bool SlashWordsMayBePaths();

// Writes to the process's standard error, where a terminal, an editor or CI
// reads diagnostics; nothing where the process was given none.
void WriteStandardError(std::string_view text);
// Whether the process was given a standard error to write to.
bool HasStandardError();

// Whether message boxes show on the standard error too (where there is no
// window), so that a log written there must take their texts in instead.
bool MessageBoxesUseStandardError();

// Shows the text of --help or --version (lines separated by "\r"): on the
// standard output, or in a box captioned with the banner where there is none.
void ShowOptionText(const std::string& text);
