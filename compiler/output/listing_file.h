#pragma once
// The listing file: a heading, then one row per source line with its line
// numbers, step count, code address and length, and the line's first 80
// characters.
#include "compiler/output/rows_file.h"

struct Compilation;

RowsText ListingRows(const Compilation& c);
