#pragma once
// Hands one scanned statement to its instruction handler or declaration.
#include "compiler/codegen/instruction_table.h"
#include "compiler/state/compilation.h"

// A statement whose first word names no instruction: a declaration, a
// message, a user instruction, or else an invalid one.
void DispatchDeclaration(Compilation& c);
// A row that only some logics have (ZRV or not).
void DispatchVariantRow(Compilation& c, const InstructionRow& row);

// Runs the statement in c.stmt; it ends with StatementCode set or a failure in its effects.
// Inline: every statement passes here, most straight to their handler.
inline void DispatchStatement(Compilation& c) {
  const StatementWords& w = c.Stmt.Words;
  c.Stmt.Row = nullptr;
  if (w.Word1.empty()) return;
  const InstructionRow* row = FindInstruction(w.Word1);
  if (!row) return DispatchDeclaration(c);
  if (row->Variant_ != Variant::kAll) return DispatchVariantRow(c, *row);
  c.Stmt.Row = row;
  row->Handler_(c, *row);
}
