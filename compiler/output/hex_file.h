#pragma once
// NAME.HEX (--hex): Intel HEX for a simulator or a device programmer.
//   image  the whole image, byte for byte as the object file holds it, at
//          its linear addresses (type-04 records above 64 KB);
//   code   the code area only, from its start up to the first free address
//          after the message texts; in the 256-KB model each bank's code at
//          the bank's number (type 04) and its offsets within the bank.
#include <string>

#include "compiler/model/compile_options.h"

struct Compilation;

// The file of a program compiled without errors, its image finished.
std::string HexFileText(const Compilation& c, HexVariant variant);
