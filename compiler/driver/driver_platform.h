#pragma once
// The few things of the compile run that differ between platforms.
#include <cstdint>
#include <string>

// Whether a word that begins with '/' may still be a file name: true where
// '/' is the folder separator, so that absolute paths can be given.
bool SlashWordsMayBePaths();

// Repeats one recorded error as "FILE:LINE: error: TEXT" where a terminal or
// an editor can pick it up; nothing where there is no such place.
void EchoErrorLine(const std::string& file, uint32_t line, const std::string& text);
