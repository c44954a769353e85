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
  if (files_.empty() || files_.back() != where.File) files_.emplace_back(where.File);
  return {static_cast<uint32_t>(files_.size() - 1), where.Line, where.Column, mnemonic, access};
}

std::string CrossReference::UseJson(const Use& u) const {
  return "{" + PlaceJson(PlaceOf(u)) + ",\"mnemonic\":" + JsonString(u.mnemonic) + ",\"access\":\"" +
         u.access + "\"}";
}

void CrossReference::Observe(Compilation& c, const PlaceView& where) {
  const StatementWords& w = c.stmt.words;
  const StatementEffects& effects = c.stmt.Effects;
  for (const LabelDefinition& d : effects.Definitions()) {
    if (d.Of == LabelDefinition::kProgram) {
      programLabels_.push_back({{std::string(d.Name), where.Owned(), {}, static_cast<int>(d.Address)}, {}});
      continue;
    }
    operandLabels_.push_back({std::string(d.Name), where.Owned(), std::string(d.Operand), 0});
    const HighWaterMarks marks = c.state.marks;  // a second parse must not move them
    const OperandInfo r = ParseOperand(c, d.Operand, d.Name, "=");
    c.state.marks = marks;
    if ((r.IsBit || r.IsByte) && !RowOf(r.Area).constant)
      labelsOf_[{r.Address, r.IsBit ? r.BitNo : 8}].push_back(std::string(d.Name));
  }
  if (!w.Word1.empty() && w.Word1[0] == '"') {
    texts_.push_back(
        {"", where.Owned(), std::string(c.stmt.SourceLine.substr(1)), static_cast<int>(texts_.size())});
    return;
  }
  if (w.Word2.starts_with(">")) {
    const size_t at = c.stmt.SourceLine.find('>');
    messages_.push_back({"", where.Owned(), std::string(c.stmt.SourceLine.substr(at + 1)),
                         std::atoi(std::string(w.Word1).c_str())});
    return;
  }
  if (effects.References().empty() && effects.Operands().empty()) return;
  std::string_view mnemonic;
  if (const InstructionRow* row = FindInstruction(w.Word1)) {
    mnemonic = row->mnemonic;
  } else {  // a user instruction
    if (userMnemonics_.empty() || userMnemonics_.back() != w.Word1) userMnemonics_.emplace_back(w.Word1);
    mnemonic = userMnemonics_.back();
  }
  for (const LabelReference& r : effects.References())
    jumps_[std::string(r.Name)].push_back(UseAt(where, mnemonic, "jump"));
  for (const OperandUse& use : effects.Operands()) {
    if (use.Area.starts_with("K")) continue;  // a constant is no place in memory
    operands_[{use.Address, use.Bit >= 0 ? use.Bit : 8}].push_back(UseAt(where, mnemonic, AccessOf(use)));
  }
}

std::string CrossReference::Text(const Compilation& c) const {
  std::string out = "CROSS-REFERENCE - Program: " + c.options.ProgramName + kEol + kEol;
  out += std::string("OPERANDS (by address; W write, R read, T test, A address taken, U other use)") + kEol;
  for (const auto& [key, uses] : operands_) {
    out += OperandName(key.address, key.bit) + "  at " + Hex(key.address) +
           (key.bit < 8 ? " bit " + std::to_string(key.bit) : std::string(" byte"));
    if (auto it = labelsOf_.find(key); it != labelsOf_.end()) {
      out += "  labels:";
      for (const std::string& name : it->second) out += " " + name;
    }
    out += kEol;
    for (const Use& u : uses)
      out += std::string("    ") + static_cast<char>(u.access[0] - 'a' + 'A') + " " + WhereOf(u) + " " +
             std::string(u.mnemonic) + kEol;
  }
  out += std::string(kEol) + "OPERAND LABELS" + kEol;
  for (const Declared& d : operandLabels_)
    out += d.name + " = " + d.text + "  declared " + Where(d.place) + kEol;
  out += std::string(kEol) + "PROGRAM LABELS" + kEol;
  for (const ProgramLabel& label : programLabels_) {
    out += label.declared.name + "  at " + Hex(static_cast<uint32_t>(label.declared.number)) + "  defined " +
           Where(label.declared.place) + kEol;
    if (auto it = jumps_.find(label.declared.name); it != jumps_.end())
      for (const Use& u : it->second) out += "    " + std::string(u.mnemonic) + " " + WhereOf(u) + kEol;
  }
  out += std::string(kEol) + "MESSAGES" + kEol;
  for (const Declared& d : messages_)
    out += std::to_string(d.number) + "  " + Where(d.place) + "  >" + d.text + kEol;
  out += std::string(kEol) + "TEXTS" + kEol;
  for (const Declared& d : texts_)
    out += std::to_string(d.number) + "  " + Where(d.place) + "  \"" + d.text + kEol;
  return out;
}

std::string CrossReference::Json(const Compilation& c) const {
  auto use_json = [this](const Use& u) { return UseJson(u); };
  std::string out = "{\"program\":" + JsonString(c.options.ProgramName) + ",\"operands\":[";
  bool first = true;
  for (const auto& [key, uses] : operands_) {
    out += first ? "" : ",";
    first = false;
    const auto labels = labelsOf_.find(key);
    out += "{\"operand\":" + JsonString(OperandName(key.address, key.bit)) +
           ",\"address\":" + std::to_string(key.address) +
           ",\"bit\":" + (key.bit < 8 ? std::to_string(key.bit) : "null") + ",\"labels\":" +
           (labels == labelsOf_.end()
                ? "[]"
                : JsonList(labels->second, [](const std::string& n) { return JsonString(n); })) +
           ",\"uses\":" + JsonList(uses, use_json) + "}";
  }
  auto declared_json = [](const Declared& d) {
    return "{\"name\":" + JsonString(d.name) + ",\"number\":" + std::to_string(d.number) +
           ",\"text\":" + JsonString(d.text) + "," + PlaceJson(d.place) + "}";
  };
  out += "],\"operandLabels\":" + JsonList(operandLabels_, declared_json);
  out += ",\"programLabels\":" + JsonList(programLabels_, [&](const ProgramLabel& label) {
           const auto it = jumps_.find(label.declared.name);
           return "{\"name\":" + JsonString(label.declared.name) +
                  ",\"address\":" + std::to_string(label.declared.number) + "," +
                  PlaceJson(label.declared.place) +
                  ",\"uses\":" + (it == jumps_.end() ? std::string("[]") : JsonList(it->second, use_json)) +
                  "}";
         });
  out += ",\"messages\":" + JsonList(messages_, declared_json);
  out += ",\"texts\":" + JsonList(texts_, declared_json);
  return out + "}\n";
}
