#include "compiler/xref/cross_reference.h"

#include <algorithm>
#include <cstdio>

#include "compiler/codegen/instruction_table.h"
#include "compiler/diagnostics/json_text.h"
#include "compiler/operands/operand_parser.h"
#include "compiler/state/compilation.h"

namespace {

constexpr const char* kEol = "\r\n";
constexpr uint32_t kLastAddress = 0xFFFF;

const char* AccessOf(const OperandUse& use) {
  switch (use.Use) {
    case OperandUse::kWrite: return "write";
    case OperandUse::kAddress: return "address";
    case OperandUse::kRead: break;
  }
  return use.Width == 0 ? "test" : "read";
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04XH", static_cast<unsigned>(value));
  return text;
}

std::string Where(const SourcePlace& p) {
  return p.File + ":" + std::to_string(p.Line) + (p.Column ? ":" + std::to_string(p.Column) : "");
}

std::string OperandName(uint32_t address, int bit) {
  return bit < 8 ? BitNotation(address, bit) : ByteNotation(address);
}

std::string PlaceJson(const SourcePlace& p) {
  return "\"file\":" + JsonString(p.File) + ",\"line\":" + std::to_string(p.Line) +
         ",\"column\":" + std::to_string(p.Column);
}

template <class Items, class Write>
std::string JsonList(const Items& items, Write write) {
  std::string text = "[";
  for (const auto& item : items) text += (text.size() > 1 ? "," : "") + write(item);
  return text + "]";
}

// The heading both forms give a program with errors.
std::string ErrorsLine(const Compilation& c) {
  return "PROGRAM WITH ERRORS (" + std::to_string(c.State.ErrorCount) +
         "): the statements with errors are not listed";
}

// The statement's place (its file as reports name it) at a column the
// record keeps.
SourcePlace Column(const PlaceView& statement, const PlaceView& recorded) {
  return {std::string(statement.File), statement.Line, recorded.Column};
}

}  // namespace

CrossReference::Use CrossReference::UseAt(const PlaceView& where, std::string_view mnemonic,
                                          const char* access) {
  // Statements come file by file: the last file is nearly always the one.
  if (Files.empty() || Files.back() != where.File) Files.emplace_back(where.File);
  Use use;
  use.File = static_cast<uint32_t>(Files.size() - 1);
  use.Line = where.Line;
  use.Column = use.LastColumn = where.Column;
  use.Mnemonic = mnemonic;
  use.Access = access;
  return use;
}

std::string CrossReference::WhereOf(const Use& u) const {
  return Files[u.File] + ":" + std::to_string(u.Line) + ":" + std::to_string(u.Column);
}

std::string CrossReference::UseJson(const Use& u) const {
  return "{" + PlaceJson(PlaceOf(u)) + ",\"endColumn\":" + std::to_string(u.LastColumn) +
         ",\"text\":" + JsonString(u.Text) + ",\"mnemonic\":" + JsonString(u.Mnemonic) + ",\"access\":\"" +
         u.Access + "\",\"width\":" + std::to_string(u.Width) +
         ",\"assumed\":" + (u.Assumed ? "true" : "false") + "}";
}

void CrossReference::Placed(const PlacedStatement& s) {
  const StatementWords& w = s.Words;
  if (s.Failed() || w.Word1.empty()) return;
  const PlaceView& where = s.At;
  for (const LabelDefinition& d : s.Effects.Definitions()) {
    if (d.Of == LabelDefinition::kProgram) {
      ProgramLabels.push_back(
          {{std::string(d.Name), Column(where, d.At), {}, static_cast<int>(d.Address)}, {}});
      continue;
    }
    OperandLabels.push_back({std::string(d.Name), Column(where, d.At), std::string(d.Operand), 0});
    if (d.Resolved) LabelsOf[{d.ResolvedAddress, d.Bit >= 0 ? d.Bit : 8}].push_back(std::string(d.Name));
  }
  if (w.Word1[0] == '"') {
    Texts.push_back({"", where.Owned(), std::string(s.Line.substr(1)), static_cast<int>(Texts.size())});
    return;
  }
  if (w.Word2.starts_with(">")) {
    const size_t at = s.Line.find('>');
    Messages.push_back(
        {"", where.Owned(), std::string(s.Line.substr(at + 1)), std::atoi(std::string(w.Word1).c_str())});
    return;
  }
  if (s.Effects.References().empty() && s.Effects.Operands().empty()) return;
  std::string_view mnemonic;
  if (s.Row) {
    mnemonic = s.Row->Mnemonic;
  } else {  // a user instruction
    if (UserMnemonics.empty() || UserMnemonics.back() != w.Word1) UserMnemonics.emplace_back(w.Word1);
    mnemonic = UserMnemonics.back();
  }
  for (const LabelReference& r : s.Effects.References()) {
    Use use = UseAt({where.File, where.Line, r.At.Column}, mnemonic, "jump");
    use.LastColumn = r.At.Column ? r.At.Column + static_cast<uint32_t>(r.Name.size()) - 1 : 0;
    use.Text = r.Name;
    Jumps[std::string(r.Name)].push_back(std::move(use));
  }
  NoteOperands(s, mnemonic);
}

// Each byte a use covers: all of its width, and for a block whose length is
// a constant the bytes that the count covers, marked as assumed.
void CrossReference::NoteOperands(const PlacedStatement& s, std::string_view mnemonic) {
  const int length_operand = s.Row ? s.Row->ConstantLength : 0;
  uint32_t block_length = 0;
  if (length_operand) {
    const std::string_view count = s.Words.Operand(length_operand);
    for (const OperandUse& use : s.Effects.Operands())
      if (use.Constant && use.Text.data() == count.data()) block_length = use.Address;
  }
  const std::string_view block = s.Words.Operand(1);
  for (const OperandUse& use : s.Effects.Operands()) {
    if (use.Constant) continue;  // a constant is no place in memory
    Use u = UseAt({s.At.File, s.At.Line, use.Columns.First}, mnemonic, AccessOf(use));
    u.LastColumn = use.Columns.Last;
    u.Text = use.Text;
    u.Width = use.Width;
    const int bit = use.Bit >= 0 ? use.Bit : 8;
    const bool spans = bit == 8 && !use.Indirect;
    const uint32_t bytes = spans && use.Width > 1 ? static_cast<uint32_t>(use.Width) : 1;
    for (uint32_t i = 0; i < bytes && use.Address + i <= kLastAddress; ++i)
      Operands[{use.Address + i, bit}].push_back(u);
    if (spans && block_length > 1 && use.Text.data() == block.data()) {
      u.Assumed = true;
      for (uint32_t i = 1; i < block_length && use.Address + i <= kLastAddress; ++i)
        Operands[{use.Address + i, 8}].push_back(u);
    }
  }
}

std::string CrossReference::Text(const Compilation& c) const {
  std::string out = "CROSS-REFERENCE - Program: " + c.Options.ProgramName + kEol;
  if (c.State.ErrorCount) out += ErrorsLine(c) + kEol;
  out += kEol;
  out += std::string("OPERANDS (by address; W write, R read, T test, A address taken, U other use;") +
         " assumed: within a block whose length is a constant)" + kEol;
  for (const auto& [key, uses] : Operands) {
    out += OperandName(key.Address, key.Bit) + "  at " + Hex(key.Address) +
           (key.Bit < 8 ? " bit " + std::to_string(key.Bit) : std::string(" byte"));
    if (auto it = LabelsOf.find(key); it != LabelsOf.end()) {
      out += "  labels:";
      for (const std::string& name : it->second) out += " " + name;
    }
    out += kEol;
    for (const Use& u : uses)
      out += std::string("    ") + static_cast<char>(u.Access[0] - 'a' + 'A') + " " + WhereOf(u) + " " +
             std::string(u.Mnemonic) + (u.Assumed ? " assumed" : "") + kEol;
  }
  out += std::string(kEol) + "OPERAND LABELS" + kEol;
  for (const Declared& d : OperandLabels)
    out += d.Name + " = " + d.Text + "  declared " + Where(d.Place) + kEol;
  out += std::string(kEol) + "PROGRAM LABELS" + kEol;
  for (const ProgramLabel& label : ProgramLabels) {
    out += label.Declared_.Name + "  at " + Hex(static_cast<uint32_t>(label.Declared_.Number)) +
           "  defined " + Where(label.Declared_.Place) + kEol;
    if (auto it = Jumps.find(label.Declared_.Name); it != Jumps.end())
      for (const Use& u : it->second) out += "    " + std::string(u.Mnemonic) + " " + WhereOf(u) + kEol;
  }
  out += std::string(kEol) + "MESSAGES" + kEol;
  for (const Declared& d : Messages)
    out += std::to_string(d.Number) + "  " + Where(d.Place) + "  >" + d.Text + kEol;
  out += std::string(kEol) + "TEXTS" + kEol;
  for (const Declared& d : Texts)
    out += std::to_string(d.Number) + "  " + Where(d.Place) + "  \"" + d.Text + kEol;
  return out;
}

std::string CrossReference::Json(const Compilation& c) const {
  auto use_json = [this](const Use& u) { return UseJson(u); };
  std::string out = "{\"version\":" + std::to_string(kJsonVersion) +
                    ",\"program\":" + JsonString(c.Options.ProgramName) +
                    ",\"errors\":" + std::to_string(c.State.ErrorCount) + ",\"operands\":[";
  bool first = true;
  for (const auto& [key, uses] : Operands) {
    out += first ? "" : ",";
    first = false;
    const auto labels = LabelsOf.find(key);
    out += "{\"operand\":" + JsonString(OperandName(key.Address, key.Bit)) +
           ",\"address\":" + std::to_string(key.Address) +
           ",\"bit\":" + (key.Bit < 8 ? std::to_string(key.Bit) : "null") + ",\"labels\":" +
           (labels == LabelsOf.end()
                ? "[]"
                : JsonList(labels->second, [](const std::string& n) { return JsonString(n); })) +
           ",\"uses\":" + JsonList(uses, use_json) + "}";
  }
  out += "],\"operandLabels\":" + JsonList(OperandLabels, [](const Declared& d) {
           return "{\"name\":" + JsonString(d.Name) + ",\"operand\":" + JsonString(d.Text) + "," +
                  PlaceJson(d.Place) + "}";
         });
  out += ",\"programLabels\":" + JsonList(ProgramLabels, [&](const ProgramLabel& label) {
           const auto it = Jumps.find(label.Declared_.Name);
           return "{\"name\":" + JsonString(label.Declared_.Name) +
                  ",\"address\":" + std::to_string(label.Declared_.Number) + "," +
                  PlaceJson(label.Declared_.Place) +
                  ",\"uses\":" + (it == Jumps.end() ? std::string("[]") : JsonList(it->second, use_json)) +
                  "}";
         });
  auto numbered_json = [](const Declared& d) {
    return "{\"number\":" + std::to_string(d.Number) + ",\"text\":" + JsonString(d.Text) + "," +
           PlaceJson(d.Place) + "}";
  };
  out += ",\"messages\":" + JsonList(Messages, numbered_json);
  out += ",\"texts\":" + JsonList(Texts, numbered_json);
  return out + "}\n";
}
