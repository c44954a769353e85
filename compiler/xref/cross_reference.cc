#include "compiler/xref/cross_reference.h"

#include <algorithm>
#include <cstdio>

#include "compiler/codegen/instruction_table.h"
#include "compiler/diagnostics/json_text.h"
#include "compiler/operands/operand_parser.h"
#include "compiler/state/compilation.h"
#include "compiler/state/statement_effects.h"

namespace {

constexpr const char* kEol = "\r\n";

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

std::string Where(const SourcePlace& p) { return p.File + ":" + std::to_string(p.Line); }

std::string OperandName(uint32_t address, int bit) {
  return ByteNotation(address) + (bit < 8 ? "." + std::to_string(bit) : "");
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

}  // namespace

CrossReference::Use CrossReference::UseAt(const PlaceView& where, std::string_view mnemonic,
                                          const char* access) {
  // Statements come file by file: the last file is nearly always the one.
  if (Files.empty() || Files.back() != where.File) Files.emplace_back(where.File);
  return {static_cast<uint32_t>(Files.size() - 1), where.Line, where.Column, mnemonic, access};
}

std::string CrossReference::UseJson(const Use& u) const {
  return "{" + PlaceJson(PlaceOf(u)) + ",\"mnemonic\":" + JsonString(u.Mnemonic) + ",\"access\":\"" +
         u.Access + "\"}";
}

void CrossReference::Observe(Compilation& c, const PlaceView& where) {
  const StatementWords& w = c.Stmt.Words;
  const StatementEffects& effects = c.Stmt.Effects;
  for (const LabelDefinition& d : effects.Definitions()) {
    if (d.Of == LabelDefinition::kProgram) {
      ProgramLabels.push_back({{std::string(d.Name), where.Owned(), {}, static_cast<int>(d.Address)}, {}});
      continue;
    }
    OperandLabels.push_back({std::string(d.Name), where.Owned(), std::string(d.Operand), 0});
    const HighWaterMarks marks = c.State.Marks;  // a second parse must not move them
    const OperandInfo r = ParseOperand(c, d.Operand, d.Name, "=");
    c.State.Marks = marks;
    if ((r.IsBit || r.IsByte) && !RowOf(r.Area).Constant)
      LabelsOf[{r.Address, r.IsBit ? r.BitNo : 8}].push_back(std::string(d.Name));
  }
  if (!w.Word1.empty() && w.Word1[0] == '"') {
    Texts.push_back(
        {"", where.Owned(), std::string(c.Stmt.SourceLine.substr(1)), static_cast<int>(Texts.size())});
    return;
  }
  if (w.Word2.starts_with(">")) {
    const size_t at = c.Stmt.SourceLine.find('>');
    Messages.push_back({"", where.Owned(), std::string(c.Stmt.SourceLine.substr(at + 1)),
                        std::atoi(std::string(w.Word1).c_str())});
    return;
  }
  if (effects.References().empty() && effects.Operands().empty()) return;
  std::string_view mnemonic;
  if (const InstructionRow* row = FindInstruction(w.Word1)) {
    mnemonic = row->Mnemonic;
  } else {  // a user instruction
    if (UserMnemonics.empty() || UserMnemonics.back() != w.Word1) UserMnemonics.emplace_back(w.Word1);
    mnemonic = UserMnemonics.back();
  }
  for (const LabelReference& r : effects.References())
    Jumps[std::string(r.Name)].push_back(UseAt(where, mnemonic, "jump"));
  for (const OperandUse& use : effects.Operands()) {
    if (use.Area.starts_with("K")) continue;  // a constant is no place in memory
    Operands[{use.Address, use.Bit >= 0 ? use.Bit : 8}].push_back(UseAt(where, mnemonic, AccessOf(use)));
  }
}

std::string CrossReference::Text(const Compilation& c) const {
  std::string out = "CROSS-REFERENCE - Program: " + c.Options.ProgramName + kEol + kEol;
  out += std::string("OPERANDS (by address; W write, R read, T test, A address taken, U other use)") + kEol;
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
             std::string(u.Mnemonic) + kEol;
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
  std::string out = "{\"program\":" + JsonString(c.Options.ProgramName) + ",\"operands\":[";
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
  auto declared_json = [](const Declared& d) {
    return "{\"name\":" + JsonString(d.Name) + ",\"number\":" + std::to_string(d.Number) +
           ",\"text\":" + JsonString(d.Text) + "," + PlaceJson(d.Place) + "}";
  };
  out += "],\"operandLabels\":" + JsonList(OperandLabels, declared_json);
  out += ",\"programLabels\":" + JsonList(ProgramLabels, [&](const ProgramLabel& label) {
           const auto it = Jumps.find(label.Declared_.Name);
           return "{\"name\":" + JsonString(label.Declared_.Name) +
                  ",\"address\":" + std::to_string(label.Declared_.Number) + "," +
                  PlaceJson(label.Declared_.Place) +
                  ",\"uses\":" + (it == Jumps.end() ? std::string("[]") : JsonList(it->second, use_json)) +
                  "}";
         });
  out += ",\"messages\":" + JsonList(Messages, declared_json);
  out += ",\"texts\":" + JsonList(Texts, declared_json);
  return out + "}\n";
}
