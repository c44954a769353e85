#pragma once
// The label file: one 149-character row per operand label (name, operand
// text, comment in fixed columns), in declaration order.
#include <memory>

#include "compiler/output/rows_file.h"

struct Compilation;

// The rows of the label file; they read `c`, which must outlive them.
std::unique_ptr<RowSource> LabelRows(const Compilation& c);
