// The requests about a place in a program: navigation, rename, hover,
// symbols, completion and code actions, all read from the program index.
#include <algorithm>
#include <cstdio>

#include "compiler/codegen/instruction_table.h"
#include "lsp/language_server.h"
#include "lsp/statement_facts.h"
#include "lsp/uri.h"

using nlohmann::json;

namespace {

constexpr int kInvalidParams = -32602, kRequestFailed = -32803;

// Symbol kinds and highlight kinds of the protocol.
constexpr int kSymbolFunction = 12, kSymbolVariable = 13, kSymbolConstant = 14, kSymbolString = 15,
              kSymbolKey = 20, kSymbolEvent = 24;
constexpr int kHighlightText = 1, kHighlightRead = 2, kHighlightWrite = 3;
constexpr int kCompletionKeyword = 14, kCompletionVariable = 6, kCompletionReference = 18,
              kCompletionModule = 9;

// The areas an operand may name, for completion.
struct AreaHint {
  const char* Prefix;
  const char* Meaning;
};
constexpr AreaHint kAreaHints[] = {
    {"M.", "M memory (9000H), bits M.n.b, bytes M.n"},
    {"H.", "H memory (9400H), kept over power loss"},
    {"X.", "X memory (A000H), with /X"},
    {"K.", "constant"},
    {"C.", "counter and timer (C.n.IN, C.n.OUT, C.n.FL ...)"},
    {"T.", "clock bit (T.100, T.1000 ...)"},
    {"F.", "flag"},
    {"W.", "clock and system words (W.SEC ... W.YEAR)"},
    {"A.", "absolute address (A.hhhhH)"},
};

std::string Hex4(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04XH", static_cast<unsigned>(value));
  return text;
}

std::string UpperCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return out;
}

bool SameTarget(const IndexedUse& a, const IndexedUse& b) {
  return a.Target && b.Target && !a.Target->Constant && *a.Target == *b.Target;
}

// The uses that mean the same as `at`: those of its label, else those of
// its place in memory.
std::vector<const IndexedUse*> Related(const ProgramIndex& index, const IndexedUse& at) {
  std::vector<const IndexedUse*> out;
  for (const IndexedUse& use : index.Uses) {
    bool same = at.Symbol >= 0 ? use.Symbol == at.Symbol : SameTarget(use, at);
    if (same) out.push_back(&use);
  }
  return out;
}

std::string OperandFacts(const OperandTarget& t, int width) {
  if (t.Constant) return "constant (" + t.Area + ")";
  std::string text = "area " + t.Area + ", address " + Hex4(t.Address);
  if (t.Bit >= 0) text += ", bit " + std::to_string(t.Bit);
  else if (width > 0) text += ", " + std::to_string(width) + (width == 1 ? " byte" : " bytes");
  return text;
}

std::pair<int, int> ReadsAndWrites(const ProgramIndex& index, const IndexedUse& at) {
  int reads = 0, writes = 0;
  for (const IndexedUse& use : index.Uses) {
    if (!SameTarget(use, at)) continue;
    // A use through a pointer reads the pointer, whatever it does with the
    // byte the pointer holds the address of.
    if (use.Of == IndexedUse::kWrite && !use.Indirect) ++writes;
    else if (use.Of == IndexedUse::kRead || use.Indirect) ++reads;
  }
  return {reads, writes};
}

}  // namespace

void LanguageServer::Definition(const json& id, const json& params) {
  std::optional<Spot> spot = SpotOf(params, id);
  if (!spot) return;
  const ProgramIndex& index = *spot->Index;
  if (const FileLink* link = index.LinkAt(spot->File, spot->Line, spot->Column)) {
    Respond(id, {{"uri", UriOf(link->Path)},
                 {"range",
                  {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 0}}}}}});
    return;
  }
  const IndexedUse* use = index.UseAt(spot->File, spot->Line, spot->Column);
  if (!use || use->Symbol < 0) {
    Respond(id, nullptr);
    return;
  }
  Respond(id, LocationJson(index, index.Symbols[use->Symbol].Declared));
}

// A label's references reach every program that reads the file declaring
// it, as its rename does; an operand written without a label has those of
// its place in memory in this program.
void LanguageServer::References(const json& id, const json& params) {
  std::optional<Spot> spot = SpotOf(params, id);
  if (!spot) return;
  const ProgramIndex& index = *spot->Index;
  const IndexedUse* use = index.UseAt(spot->File, spot->Line, spot->Column);
  if (!use) {
    Respond(id, nullptr);
    return;
  }
  const bool declaration = params.contains("context") && params["context"].value("includeDeclaration", true);
  json list = json::array();
  if (use->Symbol >= 0) {
    const IndexedSymbol symbol = index.Symbols[use->Symbol];
    for (const auto& [path, ranges] :
         LabelOccurrences(symbol, index.Files[symbol.Declared.File], declaration))
      for (const auto& [line, start, end] : ranges)
        list.push_back({{"uri", UriOf(path)}, {"range", RangeJson(path, {0, line, start, end})}});
  } else {
    for (const IndexedUse* u : Related(index, *use))
      if (declaration || u->Of != IndexedUse::kDeclaration) list.push_back(LocationJson(index, u->Where));
  }
  Respond(id, list);
}

LanguageServer::Occurrences LanguageServer::LabelOccurrences(const IndexedSymbol& symbol,
                                                             const std::string& declared_in,
                                                             bool declaration) {
  Occurrences found;
  for (const std::string& name : ProgramsCovering(declared_in)) {
    CompileDirtyCovering(name);
    const ProgramIndex& index = Programs[name]->Index;
    for (const IndexedUse& u : index.Uses) {
      if (u.Symbol < 0 || (!declaration && u.Of == IndexedUse::kDeclaration)) continue;
      const IndexedSymbol& s = index.Symbols[u.Symbol];
      if (s.Name != symbol.Name || s.Of != symbol.Of || index.Files[s.Declared.File] != declared_in) continue;
      found[index.Files[u.Where.File]].insert({u.Where.Line, u.Where.Start, u.Where.End});
    }
  }
  return found;
}

void LanguageServer::Highlight(const json& id, const json& params) {
  std::optional<Spot> spot = SpotOf(params, id);
  if (!spot) return;
  const ProgramIndex& index = *spot->Index;
  const IndexedUse* use = index.UseAt(spot->File, spot->Line, spot->Column);
  if (!use) {
    Respond(id, nullptr);
    return;
  }
  json list = json::array();
  for (const IndexedUse* u : Related(index, *use)) {
    if (u->Where.File != spot->File) continue;
    const int kind = u->Of == IndexedUse::kWrite  ? kHighlightWrite
                     : u->Of == IndexedUse::kRead ? kHighlightRead
                                                  : kHighlightText;
    list.push_back({{"range", RangeJson(spot->Path, u->Where)}, {"kind", kind}});
  }
  Respond(id, list);
}

void LanguageServer::PrepareRename(const json& id, const json& params) {
  std::optional<Spot> spot = SpotOf(params, id);
  if (!spot) return;
  const IndexedUse* use = spot->Index->UseAt(spot->File, spot->Line, spot->Column);
  if (!use || use->Symbol < 0) {
    RespondError(id, kRequestFailed, "only an operand label or a program label can be renamed");
    return;
  }
  const IndexedSymbol& symbol = spot->Index->Symbols[use->Symbol];
  if (symbol.Of != IndexedSymbol::kOperandLabel && symbol.Of != IndexedSymbol::kProgramLabel) {
    RespondError(id, kRequestFailed, "only an operand label or a program label can be renamed");
    return;
  }
  Respond(id, {{"range", RangeJson(spot->Path, use->Where)}, {"placeholder", symbol.Name}});
}

// Every file the label's declaration reaches: each program that read the
// declaring file renames its uses of the label there and in its own files.
void LanguageServer::Rename(const json& id, const json& params) {
  std::optional<Spot> spot = SpotOf(params, id);
  if (!spot) return;
  const IndexedUse* use = spot->Index->UseAt(spot->File, spot->Line, spot->Column);
  if (!use || use->Symbol < 0) {
    RespondError(id, kRequestFailed, "only an operand label or a program label can be renamed");
    return;
  }
  const IndexedSymbol symbol = spot->Index->Symbols[use->Symbol];
  const std::string declared_in = spot->Index->Files[symbol.Declared.File];
  const std::string new_name = params.at("newName");
  const std::string upper = UpperCopy(new_name);
  std::string refused = RefusedLabelName(upper);
  for (const std::string& name : ProgramsCovering(declared_in)) {
    const ProgramIndex& index = Programs[name]->Index;
    if (refused.empty() && upper != symbol.Name && index.SymbolNamed(upper) >= 0)
      refused = "Label " + upper + " already defined";
  }
  if (!refused.empty()) {
    RespondError(id, kRequestFailed, refused);
    return;
  }
  json changes = json::object();
  for (const auto& [path, ranges] : LabelOccurrences(symbol, declared_in, true)) {
    json list = json::array();
    for (const auto& [line, start, end] : ranges)
      list.push_back({{"range", RangeJson(path, {0, line, start, end})}, {"newText", new_name}});
    changes[UriOf(path)] = list;
  }
  Respond(id, {{"changes", changes}});
}

void LanguageServer::Hover(const json& id, const json& params) {
  std::optional<Spot> spot = SpotOf(params, id);
  if (!spot) return;
  const ProgramIndex& index = *spot->Index;
  std::string text;
  SourceRange where;
  if (const FileLink* link = index.LinkAt(spot->File, spot->Line, spot->Column);
      link && link->Where.Start > 0) {
    where = link->Where;
    text = "file `" + link->Path + "`";
  } else if (const IndexedUse* use = index.UseAt(spot->File, spot->Line, spot->Column)) {
    where = use->Where;
    const IndexedSymbol* symbol = use->Symbol >= 0 ? &index.Symbols[use->Symbol] : nullptr;
    if (symbol && symbol->Of == IndexedSymbol::kProgramLabel) {
      text = "**" + symbol->Name + ":** program label at " + Hex4(symbol->Address) +
             (symbol->Subroutine ? ", a subroutine" : "");
    } else {
      text = "`" + (symbol ? symbol->Name + " = " + symbol->Detail : use->Text) + "`";
      std::optional<OperandTarget> target = use->Target ? use->Target
                                            : symbol    ? symbol->Target
                                                        : std::nullopt;
      if (target) {
        IndexedUse probe = *use;
        probe.Target = target;
        text += "\n\n" + OperandFacts(*target, use->Indirect ? 2 : use->Width);
        if (use->Indirect)
          text +=
              " (a pointer: the " + std::to_string(use->Width) + "-byte operand is at the address it holds)";
        if (!target->Constant) {
          auto [reads, writes] = ReadsAndWrites(index, probe);
          text += "\n\nreads " + std::to_string(reads) + ", writes " + std::to_string(writes);
        }
      }
      if (symbol && !symbol->Comment.empty()) text += "\n\n" + symbol->Comment;
    }
  } else if (const IndexedStatement* s = index.StatementAt(spot->File, spot->Line, spot->Column)) {
    where = s->Mnemonic;
    if (s->Row) {
      text = "`" + std::string(s->Row->Mnemonic) +
             (s->Row->Syntax.empty() ? "" : " " + std::string(s->Row->Syntax)) + "`";
      if (!s->Row->ShortForm.empty()) text += " (short form `" + std::string(s->Row->ShortForm) + "`)";
    } else {
      text = "user instruction `" + s->Word + "`";
    }
    if (const std::span<const uint8_t> code = index.CodeOf(*s); !code.empty()) {
      text += "\n\n" + std::to_string(code.size()) + " bytes at " + Hex4(s->Address) + ": `" +
              HexBytes(code) + "`\n\nfewest cycles: " + std::to_string(FewestCycles(code)) +
              ", straight through: " + std::to_string(StraightCycles(code)) +
              " (firmware routines not counted)";
    }
    const bool entries = Programs[index.Program]->Options.EntryPointTable;
    if (s->Row && s->Row->Routine) text += "\n\nfirmware routine " + RoutineText(*s->Row, entries);
  }
  if (text.empty()) {
    Respond(id, nullptr);
    return;
  }
  Respond(id,
          {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", RangeJson(spot->Path, where)}});
}

namespace {

int SymbolKind(const IndexedSymbol& s) {
  switch (s.Of) {
    case IndexedSymbol::kProgramLabel: return s.Subroutine ? kSymbolFunction : kSymbolKey;
    case IndexedSymbol::kMessage: return kSymbolEvent;
    case IndexedSymbol::kText: return kSymbolString;
    case IndexedSymbol::kOperandLabel: break;
  }
  return s.Target && s.Target->Constant ? kSymbolConstant : kSymbolVariable;
}

}  // namespace

void LanguageServer::DocumentSymbols(const json& id, const json& params) {
  std::optional<Spot> spot = SpotOf(params, id);
  if (!spot) return;
  json list = json::array();
  for (const IndexedSymbol& s : spot->Index->Symbols) {
    if (s.Declared.File != spot->File) continue;
    const SourceRange line{s.Declared.File, s.StatementLine, 0,
                           static_cast<uint32_t>(LineOf(spot->Path, s.StatementLine).size())};
    json item = {{"name", s.Name},
                 {"kind", SymbolKind(s)},
                 {"range", RangeJson(spot->Path, line)},
                 {"selectionRange", RangeJson(spot->Path, s.Declared)}};
    if (!s.Detail.empty() && s.Of == IndexedSymbol::kOperandLabel) item["detail"] = s.Detail;
    list.push_back(std::move(item));
  }
  Respond(id, list);
}

void LanguageServer::WorkspaceSymbols(const json& id, const json& params) {
  const std::string query = UpperCopy(params.value("query", std::string()));
  for (auto& [name, program] : Programs)
    if (program->Due || !program->Compiled) CompileNow(name);
  std::set<std::tuple<std::string, uint32_t, std::string>> seen;
  json list = json::array();
  for (const auto& [name, program] : Programs) {
    const ProgramIndex& index = program->Index;
    for (const IndexedSymbol& s : index.Symbols) {
      if (s.Of == IndexedSymbol::kText || s.Of == IndexedSymbol::kMessage) continue;
      if (!query.empty() && s.Name.find(query) == std::string::npos) continue;
      if (!seen.insert({index.Files[s.Declared.File], s.Declared.Line, s.Name}).second) continue;
      list.push_back(
          {{"name", s.Name}, {"kind", SymbolKind(s)}, {"location", LocationJson(index, s.Declared)}});
    }
  }
  Respond(id, list);
}

// What may stand at the cursor: the mnemonic in the first word, a program
// label after GOTO and GOSUB, else an operand label or an area.
void LanguageServer::Completion(const json& id, const json& params) {
  std::optional<Spot> spot = SpotOf(params, id);
  if (!spot) return;
  const std::string_view line = LineOf(spot->Path, spot->Line);
  const std::string_view before = line.substr(0, std::min<std::size_t>(spot->Column, line.size()));
  if (before.find('\'') != std::string_view::npos) {
    Respond(id, json::array());
    return;
  }
  std::vector<std::string> words;
  bool in_word = false;
  for (char c : before) {
    const bool blank = c == ' ' || c == '\t';
    if (!blank && !in_word) words.emplace_back();
    if (!blank) words.back() += c;
    in_word = !blank;
  }
  const std::size_t word_number = in_word ? words.size() : words.size() + 1;
  json items = json::array();
  const ProgramIndex& index = *spot->Index;
  if (word_number <= 1) {
    for (const InstructionRow* row = InstructionTableBegin(); row != InstructionTableEnd(); ++row) {
      const std::string syntax =
          std::string(row->Mnemonic) + (row->Syntax.empty() ? "" : " " + std::string(row->Syntax));
      items.push_back({{"label", row->Mnemonic}, {"kind", kCompletionKeyword}, {"detail", syntax}});
      if (!row->ShortForm.empty())
        items.push_back({{"label", row->ShortForm}, {"kind", kCompletionKeyword}, {"detail", syntax}});
    }
  } else if (const std::string first = UpperCopy(words[0]); first == "GOTO" || first == "GOSUB") {
    for (const auto& [name, symbol] : index.ProgramLabels)
      items.push_back({{"label", name},
                       {"kind", kCompletionReference},
                       {"detail", "program label at " + Hex4(index.Symbols[symbol].Address)}});
  } else {
    for (const auto& [name, symbol] : index.OperandLabels)
      items.push_back(
          {{"label", name}, {"kind", kCompletionVariable}, {"detail", index.Symbols[symbol].Detail}});
    for (const AreaHint& area : kAreaHints)
      items.push_back({{"label", area.Prefix}, {"kind", kCompletionModule}, {"detail", area.Meaning}});
  }
  Respond(id, {{"isIncomplete", false}, {"items", items}});
}

// Quick fixes for the warnings that have one obvious mend: an unused operand
// label's declaration goes, the "@" before a constant goes.
void LanguageServer::CodeAction(const json& id, const json& params) {
  const std::string uri = params.at("textDocument").at("uri");
  std::optional<std::string> path = PathOfUri(uri);
  if (!path || !Documents.count(*path)) {
    RespondError(id, kInvalidParams, "unknown document " + uri);
    return;
  }
  json actions = json::array();
  const json context = params.value("context", json::object());
  for (const json& d : context.value("diagnostics", json::array())) {
    if (!d.is_object() || !d.contains("code") || !d["code"].is_string() || !d.contains("range")) continue;
    const std::string code = d["code"];
    const uint32_t line = d["range"].at("start").at("line");
    const std::string_view text = LineOf(*path, line);
    json edit;
    std::string title;
    if (code == "unused-label" && text.find('=') != std::string_view::npos) {
      title = "Remove the unused operand label";
      edit = {
          {"range",
           {{"start", {{"line", line}, {"character", 0}}}, {"end", {{"line", line + 1}, {"character", 0}}}}},
          {"newText", ""}};
    } else if (code == "indirect-constant") {
      const std::size_t from = ByteOffsetOfUnits(text, d["range"]["start"].at("character"));
      const std::size_t at = text.find('@', from);
      if (at == std::string_view::npos) continue;
      const uint32_t column = Utf16Length(text, at);
      title = "Drop the '@' before the constant";
      edit = {{"range",
               {{"start", {{"line", line}, {"character", column}}},
                {"end", {{"line", line}, {"character", column + 1}}}}},
              {"newText", ""}};
    } else {
      continue;
    }
    actions.push_back({{"title", title},
                       {"kind", "quickfix"},
                       {"diagnostics", json::array({d})},
                       {"edit", {{"changes", {{uri, json::array({edit})}}}}}});
  }
  Respond(id, actions);
}
