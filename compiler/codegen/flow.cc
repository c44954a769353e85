// Jumps, calls and the end of a program part. The jump or call of JMP, GOTO
// and GOSUB is the program model's (near here, far in the banked model), its
// target patched later: JMP by its JME, GOTO/GOSUB at the end of the source.
// SFR is the data frame over its row: DPTR on the byte, then the routine.
#include "compiler/codegen/flow.h"

#include <string>

#include "compiler/codegen/data_frame.h"
#include "compiler/codegen/instruction_table.h"
#include "compiler/source/statement_scan.h"
#include "compiler/state/compilation.h"
#include "compiler/statements/declarations.h"

namespace {

constexpr size_t kMaxLabelLength = 32;

bool TakesNoOperand(Compilation& c, const InstructionRow& row) {
  return CheckUsage(c, row, c.Stmt.Words.Operand(1).empty());
}

// GOTO, GOSUB: the jump or call, and a reference for the end of the source.
bool Branch(Compilation& c, const InstructionRow& row, FlowKind kind) {
  const StatementWords& w = c.Stmt.Words;
  const std::string_view label = w.Operand(1);
  bool valid = !label.empty() && label.size() <= kMaxLabelLength && w.Operand(2).empty();
  if (!CheckUsage(c, row, valid) || !CheckRung(c, row)) return false;
  const uint32_t target_at = c.Model.EmitFlow(c.Stmt.Code, kind);
  if (!AddLabelReference(c, label, c.State.CodeAddress + target_at)) return false;
  c.State.RungClosed = true;
  return true;
}

}  // namespace

void HandleJMP(Compilation& c, const InstructionRow& row) {
  if (!TakesNoOperand(c, row)) return;
  CompilerState& s = c.State;
  if (s.JmpOpen) {
    c.Stmt.Effects.Fail("Previous JMP not closed by JME");
    return;
  }
  if (s.BitDepth == 0) {  // the message names JME, not JMP
    c.Stmt.Effects.Fail("JME requires at least one previous LD(NOT)");
    return;
  }
  s.JmpPatchPos = s.CodeAddress + c.Model.EmitFlow(c.Stmt.Code, FlowKind::kJmp);
  c.JmpAt = {c.CurrentFile(), c.CurrentLine(), WordColumn(c.Stmt.SourceLine, 1)};
  s.JmpOpen = true;
  s.RungClosed = true;
}

// JME emits nothing: its JMP jumps to the next statement's address.
void HandleJME(Compilation& c, const InstructionRow& row) {
  if (!TakesNoOperand(c, row)) return;
  CompilerState& s = c.State;
  if (!s.JmpOpen) {
    c.Stmt.Effects.Fail("JME not opened by previous JMP");
    return;
  }
  c.Stmt.Effects.PatchTarget({s.JmpPatchPos, s.CodeAddress});
  s.JmpOpen = false;
  ++s.StepCount;  // the driver counts only statements that emit code
  s.CachedAddress = 0;
}

// A jump not taken leaves C, A and DPTR alone, and its target is a label,
// whose definition empties the cache.
void HandleGOTO(Compilation& c, const InstructionRow& row) { Branch(c, row, FlowKind::kGoto); }

// The subroutine leaves C, A and DPTR as it likes.
void HandleGOSUB(Compilation& c, const InstructionRow& row) {
  if (!Branch(c, row, FlowKind::kGosub)) return;
  c.State.BitDepth = 0;
  c.State.CachedAddress = 0;
}

void HandleSFR(Compilation& c, const InstructionRow& row) { HandleDataInstruction(c, row); }

// END and RET are one instruction; its usage message names END for both.
void HandleEND(Compilation& c, const InstructionRow&) {
  if (!c.Stmt.Words.Operand(1).empty()) {
    c.Stmt.Effects.Fail(UsageMessage(*FindInstruction("END")));
    return;
  }
  c.Model.EmitEnd(c.Stmt.Code);
  CountEnd(c);
}
