// Text lines, operand labels, program labels and the bookkeeping of END and
// GOTO/GOSUB. None of them emits code; each ends with ErrorText set or not.
#include "compiler/statements/declarations.h"

#include "compiler/source/statement_scan.h"
#include "compiler/state/compilation.h"
#include "compiler/statements/scramble_text.h"
#include "compiler/statements/syntax_message.h"
#include "compiler/operands/operand_parser.h"

namespace {

constexpr size_t kNameLength = 32;
constexpr size_t kOperandTextLength = 35;
constexpr size_t kCommentLength = 80;

std::string_view Cut(std::string_view text, size_t length) { return text.substr(0, length); }

// A label's name is the statement's first word.
uint32_t NameColumn(const Compilation& c) { return WordColumn(c.stmt.SourceLine, 1); }

}  // namespace

void DeclareText(Compilation& c) {
  const std::string_view line = c.stmt.SourceLine;
  std::string text(line.substr(line.empty() ? 0 : 1));
  text += '\r';
  const std::string scrambled = ScrambleText(text);
  // TextTop reaches -1 when the area is used up to offset 0, so it is read
  // as a signed value.
  const int64_t top = static_cast<int32_t>(c.state.TextTop);
  const int64_t bottom = top - static_cast<int64_t>(scrambled.size()) + 1;
  if (bottom < 0) {
    c.stmt.Effects.Fail("Out of Text Memory");
    return;
  }
  c.stmt.Effects.Patch({static_cast<uint32_t>(bottom), scrambled});
  c.state.TextTop = static_cast<uint32_t>(bottom - 1);
}

void DeclareOperandLabel(Compilation& c) {
  const StatementWords& w = c.stmt.words;
  const OperandInfo operand = ParseOperand(c, w.Word3, w.Word1, "=");
  if ((!operand.IsBit && !operand.IsByte) || !w.Word4.empty()) {
    c.stmt.Effects.Fail(SyntaxMessage("LABEL = byte/bit"));
    return;
  }
  if (w.Word1.size() > kNameLength) {
    c.stmt.Effects.Fail("Label too long (Max " + std::to_string(kNameLength) + " characters)");
    return;
  }
  // The label file keeps 35 characters of the operand: a longer text would
  // name another operand there than the one the code uses.
  if (w.Word3.size() > kOperandTextLength) {
    c.stmt.Effects.Fail("Label operand too long (Max " + std::to_string(kOperandTextLength) + " characters)");
    return;
  }
  if (const size_t first = c.operandLabels.EntryNumber(w.Word1); first != NameSlots::kAbsent) {
    std::optional<ErrorNote> note;
    if (const std::optional<DeclarationPlace> at = c.operandLabelPlaces.At(first))
      note = ErrorNote{std::string(at->File), at->Line, at->Column, "first declared here"};
    c.stmt.Effects.Fail("Label " + std::string(w.Word1) + " already defined", std::move(note));
    return;
  }
  if (c.operandLabels.size() >= OperandLabelTable::kCapacity) {
    c.stmt.Effects.Fail(kOperandLabelsFull);
    return;
  }
  c.stmt.Effects.Define({LabelDefinition::kOperand, w.Word1, w.Word3, Cut(w.Comment, kCommentLength), 0,
                         c.Position(), NameColumn(c), KeptOperand(operand)});
}

void DeclareProgramLabel(Compilation& c) {
  const std::string_view word = c.stmt.words.Word1;
  const std::string_view name = word.substr(0, word.empty() ? 0 : word.size() - 1);  // without the ":"
  if (c.programLabels.size() >= ProgramLabelTable::kCapacity) {
    c.stmt.Effects.Fail(kProgramLabelsFull);
    return;
  }
  c.stmt.Effects.Define(
      {LabelDefinition::kProgram, name, {}, {}, c.state.CodeAddress, c.Position(), NameColumn(c)});
  c.state.CachedAddress = 0;  // a jump may arrive here
  if (c.state.EndCount > 0 && !c.state.InSubroutine) {
    ++c.state.SubroutineCount;
    c.state.InSubroutine = true;
  }
}

void CountEnd(Compilation& c) {
  ++c.state.EndCount;
  c.state.InSubroutine = false;
}

bool AddLabelReference(Compilation& c, std::string_view name, uint32_t position) {
  StatementEffects& effects = c.stmt.Effects;
  if (c.references.size() + effects.References().size() >= LabelReferenceTable::kCapacity) {
    c.stmt.Effects.Fail(kReferencesFull);
    return false;
  }
  // The label is the statement's second word.
  effects.Refer({name, position, c.Position(), WordColumn(c.stmt.SourceLine, 2)});
  return true;
}
