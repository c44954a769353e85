#pragma once
// The listing file: a heading, then one row per source line with its line
// numbers, step count, code address and length, and the line's first 80
// characters.
#include <memory>
#include <string>

#include "compiler/output/rows_file.h"

struct Compilation;

std::string ListingHeading(const Compilation& c);
// The rows of the listing file; they read `c`, which must outlive them.
std::unique_ptr<RowSource> ListingRows(const Compilation& c);
