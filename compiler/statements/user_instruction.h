#pragma once
// User instructions: raw code from NAME.IOF after the code that puts the
// operands where it expects them.
#include <string>

struct Compilation;

// `body` is the whole content of the user instruction's .IOF file.
void CompileUserInstruction(Compilation& c, const std::string& body);
