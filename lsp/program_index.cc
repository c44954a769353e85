#include "lsp/program_index.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "compiler/codegen/instruction_table.h"
#include "compiler/driver/compile_loop.h"
#include "compiler/source/statement_scan.h"
#include "platform/file_system.h"
#include "platform/progress_window.h"

namespace {

// The words of a line with their byte ranges, by the scanner's own rules.
// One is kept for the whole compile, so that a line costs no allocation.
struct LineWords {
  std::string Upper;
  StatementWords Words;
  std::array<std::pair<uint32_t, uint32_t>, 5> Ranges{};  // word 1..5
  std::size_t Count = 0;

  void Scan(std::string_view line) {
    Upper.assign(line);
    for (char& c : Upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    Words = ScanStatement(Upper);
    Count = 0;
    uint32_t at = 0;
    const auto size = static_cast<uint32_t>(line.size());
    // Words are runs of anything but blanks and TABs, up to the apostrophe.
    while (Count < Ranges.size()) {
      while (at < size && (line[at] == ' ' || line[at] == '\t')) ++at;
      if (at >= size || line[at] == '\'') break;
      uint32_t end = at;
      while (end < size && line[end] != ' ' && line[end] != '\t' && line[end] != '\'') ++end;
      Ranges[Count++] = {at, end};
      at = end;
    }
  }
  std::string_view Word(std::size_t i) const {
    return std::string_view(Upper).substr(Ranges[i].first, Ranges[i].second - Ranges[i].first);
  }
};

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
class Indexer {
 public:
  Indexer(ProgramIndex& index, FileSystem& files) : Index(index), Files(files) {}

  void Place(const PlacedStatement& placed) {
    if (MainName.empty()) MainName = placed.At.File;
    uint32_t file = placed.At.File == MainName ? 0 : IncludeFile;
    uint32_t line = placed.At.Line ? placed.At.Line - 1 : 0;
    if (placed.Effects.Include()) {
      // The INCLUDE statement is placed once the included file is being
      // read: it stands on the main file's line after the last one seen.
      file = 0;
      line = LastMainLine;
    } else if (file == 0) {
      LastMainLine = placed.At.Line;
    }
    if (!HoldsNoWords(placed.Line)) Statement(placed, file, line);
    if (placed.Effects.Include()) IncludeFile = FileOf(placed.Effects.Include()->Path);
  }

  void Finish() {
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
      if (use.Of == IndexedUse::kWrite) ++writes;
      else if (use.Of == IndexedUse::kRead) ++reads;
    }
    for (IndexedSymbol& s : Index.Symbols) {
      if (!s.Target || s.Target->Constant) continue;
      if (auto it = counts.find(KeyOf(*s.Target)); it != counts.end())
        std::tie(s.Reads, s.Writes) = it->second;
    }
  }

 private:
  uint32_t FileOf(const std::string& path) {
    int n = Index.FileNumber(path);
    if (n >= 0) return static_cast<uint32_t>(n);
    Index.Files.push_back(path);
    return static_cast<uint32_t>(Index.Files.size() - 1);
  }

  void Statement(const PlacedStatement& placed, uint32_t file, uint32_t line) {
    LineWords& words = Words;
    words.Scan(placed.Line);
    if (words.Count == 0) return;
    const StatementEffects& effects = placed.Effects;
    auto range = [&](std::size_t i) {
      return WordRange{file, line, words.Ranges[i].first, words.Ranges[i].second};
    };
    const std::string first(words.Word(0));
    IndexedStatement statement{range(0),
                               FindInstruction(first),
                               first,
                               placed.Address,
                               static_cast<uint32_t>(Index.Code.size()),
                               static_cast<uint32_t>(placed.Code.size())};
    Index.Code.insert(Index.Code.end(), placed.Code.begin(), placed.Code.end());
    Declarations(placed, words, file, line);
    std::array<bool, 5> taken{true, false, false, false, false};
    // The word that holds `text`, or holds it behind an "@", not yet claimed
    // by an earlier use of the statement.
    auto word_of = [&](std::string_view text, WordRange& where) {
      for (std::size_t i = 1; i < words.Count; ++i) {
        std::string_view w = words.Word(i);
        uint32_t skip = w.starts_with('@') && w.substr(1) == text ? 1 : 0;
        if (taken[i] || (w != text && !skip)) continue;
        taken[i] = true;
        where = range(i);
        where.Start += skip;
        return true;
      }
      return false;
    };
    for (const OperandUse& use : effects.Operands()) {
      IndexedUse u;
      u.Of = AccessOf(use);
      u.Text = std::string(use.Text);
      u.Width = use.Width;
      u.Indirect = use.Indirect;
      u.Target = OperandTarget{std::string(use.Area), use.Address, use.Bit, use.Area.starts_with("K")};
      if (!word_of(use.Text, u.Where)) continue;
      if (auto it = Index.OperandLabels.find(u.Text); it != Index.OperandLabels.end()) {
        u.Symbol = it->second;
        IndexedSymbol& s = Index.Symbols[it->second];
        if (!s.Target) s.Target = u.Target;
      }
      Index.Uses.push_back(std::move(u));
    }
    for (const LabelReference& r : effects.References()) {
      IndexedUse u;
      u.Of = IndexedUse::kJump;
      u.Text = std::string(r.Name);
      uint32_t start = r.Column ? r.Column - 1 : words.Count > 1 ? words.Ranges[1].first : 0;
      u.Where = {file, line, start, start + static_cast<uint32_t>(r.Name.size())};
      if (first == "GOSUB") Gosubs.emplace(u.Text, 0);
      Index.Uses.push_back(std::move(u));
    }
    if (effects.Include() && words.Count > 1)
      Index.Links.push_back(
          {range(1), Files.Locate(effects.Include()->Path).value_or(effects.Include()->Path)});
    if (!statement.Row && !effects.Failed() && !placed.Code.empty()) {
      // A user instruction: its code came from NAME.IOF.
      if (std::optional<std::string> found = Files.Locate(first + ".IOF"))
        Index.Links.push_back({range(0), *found});
    }
    Index.Statements.push_back(std::move(statement));
  }

  void Declarations(const PlacedStatement& placed, const LineWords& words, uint32_t file, uint32_t line) {
    for (const LabelDefinition& d : placed.Effects.Definitions()) {
      IndexedSymbol s;
      s.Of = d.Of == LabelDefinition::kProgram ? IndexedSymbol::kProgramLabel : IndexedSymbol::kOperandLabel;
      s.Name = std::string(d.Name);
      uint32_t start = d.Column ? d.Column - 1 : words.Ranges[0].first;
      s.Declared = {file, line, start, start + static_cast<uint32_t>(d.Name.size())};
      s.StatementLine = line;
      s.Detail = std::string(d.Operand);
      s.Comment = CommentOf(placed.Line);
      s.Address = d.Address;
      auto& table = s.Of == IndexedSymbol::kProgramLabel ? Index.ProgramLabels : Index.OperandLabels;
      table.emplace(s.Name, static_cast<int>(Index.Symbols.size()));
      IndexedUse u;
      u.Of = IndexedUse::kDeclaration;
      u.Where = s.Declared;
      u.Symbol = static_cast<int>(Index.Symbols.size());
      u.Text = s.Name;
      Index.Uses.push_back(std::move(u));
      Index.Symbols.push_back(std::move(s));
    }
    const std::string_view w1 = words.Words.Word1, w2 = words.Words.Word2;
    if (w1.starts_with('"') || w2.starts_with('>')) {
      IndexedSymbol s;
      s.Of = w1.starts_with('"') ? IndexedSymbol::kText : IndexedSymbol::kMessage;
      const std::size_t at = s.Of == IndexedSymbol::kText ? placed.Line.find('"') : placed.Line.find('>');
      s.Detail = std::string(placed.Line.substr(at + 1));
      s.Name = s.Of == IndexedSymbol::kText ? "\"" + s.Detail : std::string(w1) + " >" + s.Detail;
      s.Declared = {file, line, words.Ranges[0].first, static_cast<uint32_t>(placed.Line.size())};
      s.StatementLine = line;
      Index.Symbols.push_back(std::move(s));
    }
  }

  ProgramIndex& Index;
  FileSystem& Files;
  std::string MainName;
  uint32_t IncludeFile = 0;
  uint32_t LastMainLine = 0;
  std::unordered_map<std::string, int> Gosubs;
  LineWords Words;
};

template <class Item>
const Item* Find(const std::vector<Item>& items, uint32_t file, uint32_t line, uint32_t column,
                 WordRange Item::*where) {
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
  std::unique_ptr<ProgressWindow> window = OpenSilentProgressWindow();
  CompileEnvironment env(files, *window);
  env.MessageBox_ = [&index, &program](const std::string& caption, const std::string& text) {
    index.Diagnostics.push_back({{program, 1, 0}, Severity::kError, caption + ": " + text, {}, {}});
  };
  env.Report = [&index](const Diagnostic& d) { index.Diagnostics.push_back(d); };
  Indexer indexer(index, files);
  env.StatementPlaced = [&indexer](const PlacedStatement& placed) { indexer.Place(placed); };
  RunCompile(options, env);
  indexer.Finish();
  return index;
}
