#pragma once
// Terminal messages: "n >text" lines, numbered texts that the end-of-source
// steps place behind the code.
#include <string>
#include <string_view>

#include "compiler/state/compilation.h"

struct Compilation;

void DeclareMessage(Compilation& c);

// Whether `word` is a message number: digits only, below MessageLimit.
bool IsMessageNumber(const Compilation& c, std::string_view word);
// 32000 / TerminalLength rounded to the nearest whole number; 0 without a
// terminal. Above the table's 2049 entries when TerminalLength is below 16:
// DeclareMessage refuses those numbers.
int MessageLimit(const Compilation& c);

// The highest number the message table holds.
inline const std::string kMessageNumberTooHigh =
    "Message number too high (Max " + std::to_string(kMessageTableCapacity - 1) + ")";
