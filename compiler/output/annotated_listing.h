#pragma once
// NAME.ASL (--asm): each source line followed by its code, one 8051
// instruction a line: bank:offset and linear address, bytes, the
// instruction, its machine cycles, and what the bytes mean (the firmware
// routine called, the firmware's far jump, call and return, the operand a
// DPTR load addresses with its labels, the label a jump goes to). Where the
// code runs past the end of a bank, its zero fill and link code follow the
// bank's last statement as code. Bytes that the code of a statement never
// executes (MOVASC texts), the message table and the text area are shown as
// data. Each statement ends with its size and the fewest and most machine
// cycles its own paths take; the end sums both up.
#include <string>

struct Compilation;

// The file of a program compiled without errors, its image finished. The
// operand labels' texts are parsed again to name DPTR loads.
std::string AnnotatedListingText(Compilation& c);
