// Text lines, operand labels, program labels and the bookkeeping of END and
// GOTO/GOSUB. None of them emits code; each ends with ErrorText set or not.
#include "compiler/statements/declarations.h"

#include "compiler/operands/operand_area.h"
#include "compiler/operands/operand_parser.h"
#include "compiler/source/statement_scan.h"
#include "compiler/state/compilation.h"
#include "compiler/statements/scramble_text.h"
#include "compiler/statements/syntax_message.h"

namespace {

constexpr size_t kNameLength = 32;
constexpr size_t kOperandTextLength = 35;
constexpr size_t kCommentLength = 80;

std::string_view Cut(std::string_view text, size_t length) { return text.substr(0, length); }

// A label's name is the statement's first word: its column is where that
// word lies, without a second scan of the line.
uint32_t NameColumn(const Compilation& c) { return c.ColumnsOf(c.Stmt.Words.Word1).First; }

}  // namespace

void DeclareText(Compilation& c) {
  const std::string_view line = c.Stmt.SourceLine;
  std::string text(line.substr(line.empty() ? 0 : 1));
  text += '\r';
  const std::string scrambled = ScrambleText(text);
  // TextTop reaches -1 when the area is used up to offset 0, so it is read
  // as a signed value.
  const int64_t top = static_cast<int32_t>(c.State.TextTop);
  const int64_t bottom = top - static_cast<int64_t>(scrambled.size()) + 1;
  if (bottom < 0) {
    c.Stmt.Effects.Fail("Out of Text Memory");
    return;
  }
  c.Stmt.Effects.Patch({static_cast<uint32_t>(bottom), scrambled});
  c.State.TextTop = static_cast<uint32_t>(bottom - 1);
}

void DeclareOperandLabel(Compilation& c) {
  const StatementWords& w = c.Stmt.Words;
  const OperandInfo operand = ParseOperand(c, w.Word3, w.Word1, "=");
  TakeParse(c, w.Word3, operand);
  if (!operand.IsBit && !operand.IsByte) c.Stmt.Effects.Blame(c.ColumnsOf(w.Word3));
  if ((!operand.IsBit && !operand.IsByte) || !w.Word4.empty()) {
    c.Stmt.Effects.Fail(SyntaxMessage("LABEL = byte/bit"));
    return;
  }
  if (w.Word1.size() > kNameLength) {
    c.Stmt.Effects.Fail("Label too long (Max " + std::to_string(kNameLength) + " characters)");
    return;
  }
  // The label file keeps 35 characters of the operand: a longer text would
  // name another operand there than the one the code uses.
  if (w.Word3.size() > kOperandTextLength) {
    c.Stmt.Effects.Fail("Label operand too long (Max " + std::to_string(kOperandTextLength) + " characters)");
    return;
  }
  const LabelProbe probe = c.OperandLabels.Probe(w.Word1);
  if (const size_t first = probe.Entry; first != NameSlots::kAbsent) {
    std::optional<DiagnosticNote> note;
    if (const std::optional<PlaceView> at = c.OperandLabelPlaces.At(first))
      note = DiagnosticNote{at->Owned(), "first declared here"};
    c.Stmt.Effects.Fail("Label " + std::string(w.Word1) + " already defined", std::move(note));
    return;
  }
  if (c.OperandLabels.size() >= OperandLabelTable::kCapacity) {
    c.Stmt.Effects.Fail(kOperandLabelsFull);
    return;
  }
  const AreaRow& area = RowOf(operand.Area);
  c.Stmt.Effects.Define({LabelDefinition::kOperand, w.Word1, w.Word3, Cut(w.Comment, kCommentLength), 0,
                         c.Position(NameColumn(c)), KeptOperand(operand), area.Name, operand.Address,
                         operand.IsBit ? operand.BitNo : -1, !area.Constant, probe});
}

void DeclareProgramLabel(Compilation& c) {
  const std::string_view word = c.Stmt.Words.Word1;
  const std::string_view name = word.substr(0, word.empty() ? 0 : word.size() - 1);  // without the ":"
  if (c.ProgramLabels.size() >= ProgramLabelTable::kCapacity) {
    c.Stmt.Effects.Fail(kProgramLabelsFull);
    return;
  }
  c.Stmt.Effects.Define(
      {LabelDefinition::kProgram, name, {}, {}, c.State.CodeAddress, c.Position(NameColumn(c))});
  c.State.CachedAddress = 0;  // a jump may arrive here
  if (c.State.EndCount > 0 && !c.State.InSubroutine) {
    ++c.State.SubroutineCount;
    c.State.InSubroutine = true;
  }
}

void CountEnd(Compilation& c) {
  ++c.State.EndCount;
  c.State.InSubroutine = false;
}

bool AddLabelReference(Compilation& c, std::string_view name, uint32_t position) {
  StatementEffects& effects = c.Stmt.Effects;
  if (c.References.size() + effects.References().size() >= LabelReferenceTable::kCapacity) {
    c.Stmt.Effects.Fail(kReferencesFull);
    return false;
  }
  // The label is the statement's second word.
  effects.Refer({name, position, c.Position(WordColumn(c.Stmt.SourceLine, 2))});
  return true;
}
