#pragma once
// Which words may name a file that the compile reads: a device name is never
// opened, since reading it could wait for input or act on a port.
#include <string_view>

// Whether `word` may name a user instruction file at all: a bare name in the
// working folder that is no device.
bool MayNameUserInstruction(std::string_view word);

// Whether the last part of `name` (after any folder) names a device rather
// than a file: CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, with or without
// an extension.
bool IsDeviceName(std::string_view name);
