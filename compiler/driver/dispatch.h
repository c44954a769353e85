#pragma once
// Hands one scanned statement to its instruction handler or declaration.
#include <optional>
#include <string>
#include <string_view>

struct Compilation;

// Runs the statement in c.stmt; it ends with StatementCode or ErrorText set.
void DispatchStatement(Compilation& c);

// Whether `word` may name a user instruction file at all: a bare name in the
// working folder that is no device.
bool MayNameUserInstruction(std::string_view word);

// Whether the last part of `name` (after any folder) names a device rather
// than a file: CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, with or without
// an extension.
bool IsDeviceName(std::string_view name);
