#include "lsp/program_index.h"

#include <algorithm>
#include <tuple>

#include "compiler/codegen/instruction_table.h"
#include "compiler/driver/diagnostic_output.h"
#include "compiler/driver/memory_compile.h"
#include "compiler/source/statement_scan.h"
#include "platform/file_system.h"

namespace {

// The comment as the user wrote it, not in capitals.
std::string CommentOf(std::string_view line) {
  const std::size_t quote = line.find('\'');
  if (quote == std::string_view::npos) return {};
  std::string_view text = line.substr(quote + 1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return std::string(text);
}

uint64_t KeyOf(const OperandTarget& t) { return uint64_t{t.Address} << 8 | static_cast<uint8_t>(t.Bit); }

IndexedUse::Access AccessOf(const OperandUse& use) {
  switch (use.Use) {
    case OperandUse::kWrite: return IndexedUse::kWrite;
    case OperandUse::kAddress: return IndexedUse::kAddress;
    case OperandUse::kRead: break;
  }
  return IndexedUse::kRead;
}

// Follows the placed statements of one compile into an index.
class Indexer : public StatementObserver {
 public:
  Indexer(ProgramIndex& index, FileSystem& files) : Index(index), Files(files) {}

  void Placed(const PlacedStatement& placed) override {
    const uint32_t file = FileOf(std::string(placed.At.File));
    const uint32_t line = placed.At.Line ? placed.At.Line - 1 : 0;
    if (placed.At.Column) Statement(placed, file, line);
  }

  void Finished() override {
    for (IndexedUse& use : Index.Uses) {
      if (use.Of != IndexedUse::kJump) continue;
      auto it = Index.ProgramLabels.find(use.Text);
      if (it != Index.ProgramLabels.end()) use.Symbol = it->second;
    }
    for (const auto& [name, symbol] : Gosubs)
      if (auto it = Index.ProgramLabels.find(name); it != Index.ProgramLabels.end())
        Index.Symbols[it->second].Subroutine = true;
    // Reads and writes by place in memory, counted once for all labels.
    std::unordered_map<uint64_t, std::pair<int, int>> counts;
    for (const IndexedUse& use : Index.Uses) {
      if (!use.Target || use.Target->Constant) continue;
      auto& [reads, writes] = counts[KeyOf(*use.Target)];
      if (use.Of == IndexedUse::kWrite && !use.Indirect) ++writes;
      else if (use.Of == IndexedUse::kRead || use.Indirect) ++reads;
    }
    for (IndexedSymbol& s : Index.Symbols) {
      if (!s.Target || s.Target->Constant) continue;
      if (auto it = counts.find(KeyOf(*s.Target)); it != counts.end())
        std::tie(s.Reads, s.Writes) = it->second;
    }
  }

 private:
  // The files come one after the other: the last one is nearly always it.
  uint32_t FileOf(const std::string& path) {
    if (Index.Files[Last] == path) return Last;
    int n = Index.FileNumber(path);
    if (n < 0) {
      Index.Files.push_back(path);
      n = static_cast<int>(Index.Files.size() - 1);
    }
    Last = static_cast<uint32_t>(n);
    return Last;
  }

  // The byte range of word `n` (1..5) of the statement's line.
  static SourceRange WordAt(const PlacedStatement& placed, uint32_t file, uint32_t line, int n) {
    const uint32_t column = WordColumn(placed.Line, n);
    if (column == 0) return {file, line, 0, 0};
    uint32_t end = column - 1;
    while (end < placed.Line.size() && placed.Line[end] != ' ' && placed.Line[end] != '\t' &&
           placed.Line[end] != '\'')
      ++end;
    return {file, line, column - 1, end};
  }

  void Statement(const PlacedStatement& placed, uint32_t file, uint32_t line) {
    const StatementEffects& effects = placed.Effects;
    const std::string_view first = placed.Words.Word1;
    const SourceRange first_range{file, line, placed.At.Column - 1,
                                  placed.At.Column - 1 + static_cast<uint32_t>(first.size())};
    IndexedStatement statement{first_range,
                               placed.Row,
                               std::string(first),
                               placed.Address,
                               static_cast<uint32_t>(Index.Code.size()),
                               placed.Length()};
    Index.Code.insert(Index.Code.end(), placed.Code.begin(), placed.Code.end());
    Declarations(placed, first_range);
    for (const OperandUse& use : effects.Operands()) {
      if (use.Columns.First == 0) continue;
      IndexedUse u;
      u.Of = AccessOf(use);
      u.Text = std::string(use.Label.empty() ? use.Text : use.Label);
      u.Width = use.Width;
      u.Indirect = use.Indirect;
      if (use.Constant) u.Target = OperandTarget{std::string(use.Area), use.Address, -1, true};
      else u.Target = OperandTarget{std::string(use.Area), use.Address, use.Bit, false};
      // A label written behind "@" is renamed without the "@".
      const uint32_t skip = !use.Label.empty() && use.Text.starts_with('@') ? 1 : 0;
      u.Where = {file, line, use.Columns.First - 1 + skip, use.Columns.Last};
      if (!use.Label.empty())
        if (auto it = Index.OperandLabels.find(u.Text); it != Index.OperandLabels.end())
          u.Symbol = it->second;
      Index.Uses.push_back(std::move(u));
    }
    for (const LabelReference& r : effects.References()) {
      IndexedUse u;
      u.Of = IndexedUse::kJump;
      u.Text = std::string(r.Name);
      const uint32_t start = r.At.Column ? r.At.Column - 1 : WordAt(placed, file, line, 2).Start;
      u.Where = {file, line, start, start + static_cast<uint32_t>(r.Name.size())};
      if (first == "GOSUB") Gosubs.emplace(u.Text, 0);
      Index.Uses.push_back(std::move(u));
    }
    if (effects.Include())
      Index.Links.push_back({WordAt(placed, file, line, 2),
                             Files.Locate(effects.Include()->Path).value_or(effects.Include()->Path)});
    if (!placed.Row && !placed.Failed() && !placed.Code.empty()) {
      // A user instruction: its code came from NAME.IOF.
      if (std::optional<std::string> found = Files.Locate(std::string(first) + ".IOF"))
        Index.Links.push_back({first_range, *found});
    }
    Index.Statements.push_back(std::move(statement));
  }

  void Declarations(const PlacedStatement& placed, const SourceRange& first) {
    for (const LabelDefinition& d : placed.Effects.Definitions()) {
      IndexedSymbol s;
      s.Of = d.Of == LabelDefinition::kProgram ? IndexedSymbol::kProgramLabel : IndexedSymbol::kOperandLabel;
      s.Name = std::string(d.Name);
      const uint32_t start = d.At.Column ? d.At.Column - 1 : first.Start;
      s.Declared = {first.File, first.Line, start, start + static_cast<uint32_t>(d.Name.size())};
      s.StatementLine = first.Line;
      s.Detail = std::string(d.Operand);
      s.Comment = CommentOf(placed.Line);
      s.Address = d.Address;
      if (d.Of == LabelDefinition::kOperand) {
        if (d.Resolved) s.Target = OperandTarget{std::string(d.Area), d.ResolvedAddress, d.Bit, false};
        else if (d.Operand.starts_with("K.")) s.Target = OperandTarget{"K", 0, -1, true};
      }
      auto& table = s.Of == IndexedSymbol::kProgramLabel ? Index.ProgramLabels : Index.OperandLabels;
      table.emplace(s.Name, static_cast<int>(Index.Symbols.size()));
      IndexedUse u;
      u.Of = IndexedUse::kDeclaration;
      u.Where = s.Declared;
      u.Symbol = static_cast<int>(Index.Symbols.size());
      u.Text = s.Name;
      u.Target = s.Target;
      Index.Uses.push_back(std::move(u));
      Index.Symbols.push_back(std::move(s));
    }
    const std::string_view w1 = placed.Words.Word1, w2 = placed.Words.Word2;
    if (w1.starts_with('"') || w2.starts_with('>')) {
      IndexedSymbol s;
      s.Of = w1.starts_with('"') ? IndexedSymbol::kText : IndexedSymbol::kMessage;
      const std::size_t at = s.Of == IndexedSymbol::kText ? placed.Line.find('"') : placed.Line.find('>');
      s.Detail = std::string(placed.Line.substr(at + 1));
      s.Name = s.Of == IndexedSymbol::kText ? "\"" + s.Detail : std::string(w1) + " >" + s.Detail;
      s.Declared = {first.File, first.Line, first.Start, static_cast<uint32_t>(placed.Line.size())};
      s.StatementLine = first.Line;
      Index.Symbols.push_back(std::move(s));
    }
  }

  ProgramIndex& Index;
  FileSystem& Files;
  uint32_t Last = 0;
  std::unordered_map<std::string, int> Gosubs;
};

template <class Item>
const Item* Find(const std::vector<Item>& items, uint32_t file, uint32_t line, uint32_t column,
                 SourceRange Item::*where) {
  for (const Item& item : items)
    if ((item.*where).Holds(file, line, column)) return &item;
  return nullptr;
}

}  // namespace

int ProgramIndex::FileNumber(const std::string& path) const {
  auto it = std::find(Files.begin(), Files.end(), path);
  return it == Files.end() ? -1 : static_cast<int>(it - Files.begin());
}

const IndexedUse* ProgramIndex::UseAt(uint32_t file, uint32_t line, uint32_t column) const {
  return Find(Uses, file, line, column, &IndexedUse::Where);
}

const IndexedStatement* ProgramIndex::StatementAt(uint32_t file, uint32_t line, uint32_t column) const {
  return Find(Statements, file, line, column, &IndexedStatement::Mnemonic);
}

const FileLink* ProgramIndex::LinkAt(uint32_t file, uint32_t line, uint32_t column) const {
  return Find(Links, file, line, column, &FileLink::Where);
}

int ProgramIndex::SymbolNamed(const std::string& name) const {
  if (auto it = OperandLabels.find(name); it != OperandLabels.end()) return it->second;
  if (auto it = ProgramLabels.find(name); it != ProgramLabels.end()) return it->second;
  return -1;
}

ProgramIndex IndexProgram(const std::string& program, CompileOptions options, FileSystem& files,
                          const ProgramIndex* last) {
  ProgramIndex index;
  if (last) {
    // The program changes little from one compile to the next.
    index.Uses.reserve(last->Uses.size() + 16);
    index.Statements.reserve(last->Statements.size() + 16);
    index.Code.reserve(last->Code.size() + 64);
  }
  index.Program = program;
  index.Files.push_back(program);
  const std::size_t dot = program.rfind('.');
  const std::size_t slash = program.rfind('/');
  options.ProgramName = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                            ? program.substr(0, dot)
                            : program;
  options.Tool.Check = true;
  Indexer indexer(index, files);
  MemoryCompileResult result = CompileProgram(files, options, &indexer);
  index.Diagnostics = std::move(result.Diagnostics);
  // A failure of the whole run (a nested INCLUDE, an unreadable source) is
  // a box without a place: it is shown on the program's first line, as
  // `compile` shows it on stderr; the box that sums up the errors is not.
  for (const std::string& box : result.Boxes) {
    const std::size_t colon = box.find(": ");
    const std::string text = colon == std::string::npos ? box : box.substr(colon + 2);
    if (!IsErrorSummary(text)) index.Diagnostics.push_back({{program, 1, 0}, Severity::kError, text, {}, {}});
  }
  return index;
}
