#pragma once
// NAME.ASL (--asm): each source line followed by its code, one 8051
// instruction a line: bank:offset and linear address, bytes, the
// instruction, its machine cycles, and what the bytes mean (the firmware
// routine called, the operand a DPTR load addresses with its labels, the
// label a jump goes to). Bytes that the code of a statement never executes
// (MOVASC texts), the message table, the text area and the link code of
// banks are shown as data. Each statement ends with its size and the
// fewest machine cycles it can take; the end sums them up.
#include <string>

struct Compilation;

// The file of a program compiled without errors, its image finished. The
// operand labels' texts are parsed again to name DPTR loads.
std::string AnnotatedListingText(Compilation& c);
