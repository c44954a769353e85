#pragma once
// The label file: one 149-character row per operand label (name, operand
// text, comment in fixed columns), in declaration order.
#include "compiler/output/rows_file.h"

struct Compilation;

RowsText LabelRows(const Compilation& c);
