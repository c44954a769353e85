// The steps that run once the whole source is read: place the message table
// behind the code, report an open JMP, patch every GOTO/GOSUB with its
// label's address, and check that the main program and every subroutine end.
#include "compiler/statements/end_of_source.h"

#include "compiler/state/compilation.h"
#include "compiler/statements/password.h"

namespace {

constexpr size_t kEntrySize = 3;  // length, start address low, high

using Errors = std::vector<EndOfSourceError>;

// Entry n = [length, start low, start high], all 0xFF for a text that does
// not fit; the texts follow the k entries without terminators.
void PlaceMessages(Compilation& c, Errors& errors) {
  if (!c.Options.Terminal || c.HighestMessage < 0) return;
  const size_t k = static_cast<size_t>(c.HighestMessage) + 1;
  const uint64_t limit = c.Model.ObjectLimit();
  const uint64_t texts_start = uint64_t{c.State.CodeAddress} + kEntrySize * k;
  std::vector<uint8_t> table(kEntrySize * k, 0xFF);
  std::string texts;
  for (size_t n = 0; n < k; ++n) {
    const std::string& text = c.Messages[n];
    const uint64_t start = texts_start + texts.size();
    if (start + text.size() >= limit) {
      errors.push_back({"Out of Message Memory", {}});
      continue;
    }
    table[kEntrySize * n] = static_cast<uint8_t>(text.size());
    table[kEntrySize * n + 1] = static_cast<uint8_t>(start & 0xFF);
    table[kEntrySize * n + 2] = static_cast<uint8_t>((start >> 8) & 0xFF);
    texts += text;
  }
  if (texts_start + texts.size() > limit) {
    errors.push_back({"Out of Object Memory storing Messages", {}});
    return;
  }
  c.MessageTableAddress = c.State.CodeAddress;
  uint32_t at = c.State.CodeAddress;
  for (uint8_t b : table) c.Image[at++] = b;
  for (char ch : texts) c.Image[at++] = static_cast<uint8_t>(ch);
  c.State.CodeAddress = at;
}

void CheckOpenJmp(Compilation& c, Errors& errors) {
  if (!c.State.JmpOpen) return;
  errors.push_back(
      {"JMP at line " + std::to_string(c.JmpAt.Line) + " FILE: " + c.JmpAt.File + " not closed by JME",
       c.JmpAt});
}

void PatchReferences(Compilation& c, Errors& errors) {
  for (const LabelReferenceEntry& ref : c.References.entries()) {
    if (const ProgramLabelEntry* label = c.ProgramLabels.Find(ref.Name)) {
      c.Model.PatchTarget(c.Image, ref.PatchPosition, label->Address);
      continue;
    }
    std::string file(ref.File.substr(0, LabelReferenceEntry::kFileLength));
    file.resize(LabelReferenceEntry::kFileLength, ' ');
    const std::string text = "Label not found for GOTO/GOSUB at line " + std::to_string(ref.Line) + " FILE: ";
    errors.push_back(
        {text + file, {std::string(ref.File), ref.Line, ref.Column}, text + std::string(ref.File)});
  }
}

void CheckEnds(Compilation& c, Errors& errors) {
  if (c.State.EndCount == 0) errors.push_back({"Missing instruction END program", {}});
  else if (c.State.EndCount < c.State.SubroutineCount + 1)
    errors.push_back({"Missing instruction END subroutine", {}});
}

}  // namespace

Errors ResolveEndOfSource(Compilation& c) {
  Errors errors;
  PlaceMessages(c, errors);
  CheckOpenJmp(c, errors);
  PatchReferences(c, errors);
  CheckEnds(c, errors);
  if (c.DefaultPasswordInvalid) errors.push_back({kPasswordSettingInvalid, {}});
  return errors;
}
