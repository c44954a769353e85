// Each target runs one piece of the tool set on arbitrary bytes and checks
// what must hold whatever the input: no crash (the sanitizers watch), a
// result from the documented set, outputs that are either complete or absent,
// no temporary file left behind, and a file that a failed write left alone.
#include "tests/fuzz/fuzz_targets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "compiler/code/statement_code.h"
#include "compiler/driver/command_line.h"
#include "compiler/driver/compile_run.h"
#include "compiler/model/code_model.h"
#include "compiler/operands/operand_access.h"
#include "compiler/operands/operand_parser.h"
#include "compiler/source/source_lines.h"
#include "compiler/source/statement_scan.h"
#include "compiler/state/compilation.h"
#include "compiler/testing/memory_compile_testing.h"
#include "ide/config_file.h"
#include "ide/ide_ui.h"
#include "lsp/language_server.h"
#include "lsp/message_reader.h"
#include "platform/memory_file_system.h"
#include "platform/progress_window.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

#define FUZZ_CHECK(condition)             \
  do {                                    \
    if (!(condition)) Broken(#condition); \
  } while (0)

std::string_view Bytes(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The next piece of `rest` up to `separator` (all of it when there is none).
std::string_view TakePiece(std::string_view& rest, std::string_view separator) {
  size_t at = rest.find(separator);
  std::string_view piece = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + separator.size());
  return piece;
}

bool AnyTemporary(const MemoryFileSystem& files) {
  const std::string suffix = TemporaryNameFor("");
  for (const auto& [path, contents] : files.Files())
    if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  return false;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool ReportsSuccess(std::string_view error_list) {
  return EndsWith(error_list, "TOTAL ERRORS.............. 0\r\n\r\n");
}

// Arms the failure that `fault` names ("c3", "w1", ...); false when none.
bool ArmFault(MemoryFileSystem& files, std::string_view fault) {
  if (fault.size() < 2 || fault.size() > 4) return false;
  const int n = std::atoi(std::string(fault.substr(1)).c_str());
  if (n <= 0) return false;
  using Op = MemoryFileSystem::Operation;
  switch (fault[0]) {
    case 'c': files.FailNth(Op::kCreate, n); return true;
    case 'w': files.FailNth(Op::kWrite, n); return true;
    case 'r': files.FailNth(Op::kRename, n); return true;
    case 'x': files.FailNth(Op::kClose, n); return true;
    default: return false;
  }
}

class SilentUi : public IdeUi {
 public:
  void ShowStop(const std::string&, const std::string&) override { ++Boxes; }
  void ShowInformation(const std::string&, const std::string&) override { ++Boxes; }
  bool AskOkCancel(const std::string&, const std::string&) override { return true; }
  std::optional<std::string> ChooseFileToOpen(const FileChooserSpec&, const std::string&,
                                              const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseFileToSave(const FileChooserSpec&, const std::string&,
                                              const std::string&) override {
    return std::nullopt;
  }
  int Boxes = 0;
};

}  // namespace

int FuzzCompile(const uint8_t* data, size_t size) {
  std::string_view rest = Bytes(data, size);
  std::string_view options_line = TakePiece(rest, "\n");
  if (options_line.size() > 200) return 0;
  // A fault after the options, "!w3": the third write fails (c, w, r or x
  // for create, write, rename and close).
  const size_t bang = options_line.find('!');
  const std::string_view fault = bang == std::string_view::npos ? "" : options_line.substr(bang + 1);
  options_line = options_line.substr(0, bang);
  ParsedCommandLine parsed = ParseCommandLine(std::string(options_line) + " PROG", false);
  if (parsed.UsageError || parsed.Options.ProgramName != "PROG") return 0;

  MemoryFileSystem files;
  const bool faulty = ArmFault(files, fault);
  const std::string_view source = TakePiece(rest, kFileSeparator);
  files.Put("PROG.PRG", std::string(source));
  // The source handed out in pieces of a length it chooses: lines then
  // cross the ends of reads.
  files.SetReadPiece(source.empty() ? 0 : static_cast<unsigned char>(source.back()) % 13);
  files.Put("INC.PRG", std::string(TakePiece(rest, kFileSeparator)));
  files.Put("USER.IOF", std::string(rest));
  const std::string old_object = "an object file of an earlier run";
  files.Put("PROG.OBJ", old_object);

  const memory_compile_testing::CompileOutput out =
      memory_compile_testing::CompileInMemory(files, parsed.Options);
  const CompileResult result = static_cast<CompileResult>(out.ExitCode);
  const std::vector<memory_compile_testing::ShownBox>& boxes = out.Boxes;

  FUZZ_CHECK(result == kCompileOk || result == kCompileFailed);
  FUZZ_CHECK(!AnyTemporary(files));
  const std::string err = files.Contents("PROG.ERR").value_or("");
  const std::string object = files.Contents("PROG.OBJ").value_or("");
  static const size_t image_sizes[3] = {ModelFor(32).CreateImage().size(), ModelFor(64).CreateImage().size(),
                                        ModelFor(256).CreateImage().size()};
  const int model = parsed.Options.ProgramModel;
  const size_t image_size = image_sizes[model == 32 ? 0 : model == 64 ? 1 : 2];
  if (faulty) {
    // A failed file operation ends the run with its message (or the run had
    // none to fail); the earlier object file is then untouched, and the
    // error list never reports a good compile.
    if (result == kCompileFailed) {
      FUZZ_CHECK(boxes.size() == 1 && boxes[0].Caption == "Error");
      FUZZ_CHECK(object == old_object);
      FUZZ_CHECK(!ReportsSuccess(err));
    }
    if (result == kCompileOk) FUZZ_CHECK(boxes.empty() && ReportsSuccess(err));
    return 0;
  }
  if (result == kCompileOk) {
    FUZZ_CHECK(boxes.empty());
    FUZZ_CHECK(ReportsSuccess(err));
    FUZZ_CHECK(object.size() == image_size);
    FUZZ_CHECK(files.Has("PROG.LBL"));
    FUZZ_CHECK(files.Has("PROG.LST") == parsed.Options.ListingFile);
  } else {
    FUZZ_CHECK(boxes.size() == 1);
    FUZZ_CHECK(boxes[0].Caption == "Error");
    FUZZ_CHECK(object == old_object);
    FUZZ_CHECK(!ReportsSuccess(err));
    FUZZ_CHECK(!files.Has("PROG.LBL") && !files.Has("PROG.LST"));
  }
  return 0;
}

int FuzzOperand(const uint8_t* data, size_t size) {
  std::string_view rest = Bytes(data, size);
  if (rest.empty()) return 0;
  const uint8_t flags = static_cast<uint8_t>(rest[0]);
  rest.remove_prefix(1);
  CompileOptions options;
  options.ProgramModel = (flags & 1) ? 256 : 64;
  options.XMemory = (flags & 2) != 0;
  options.ZrvLogic = (flags & 4) != 0;
  const int width = (flags & 8) ? 4 : (flags & 16) ? 2 : 1;
  MemoryFileSystem files;
  Compilation c(options, ModelFor(options.ProgramModel), files);

  const std::string mnemonic(TakePiece(rest, "\n"));
  const std::string second(TakePiece(rest, "\n"));
  const std::string text(TakePiece(rest, "\n"));
  while (!rest.empty()) {
    std::string_view line = TakePiece(rest, "\n");
    std::string_view name = TakePiece(line, " ");
    c.OperandLabels.Add({std::string(name.substr(0, 32)), std::string(line.substr(0, 35)), ""});
  }

  for (const OperandInfo& o : {ParseOperand(c, text, mnemonic, second),
                               ResolveOperand(c, text, mnemonic, second), BitOperand(c, text)}) {
    FUZZ_CHECK(!(o.IsBit && o.IsByte));
    if (o.IsBit) FUZZ_CHECK(o.BitNo < 8);
  }
  FUZZ_CHECK(c.State.Marks.CounterCount <= 128 && c.State.Marks.ImpulseCount <= 128);
  FUZZ_CHECK(c.State.Marks.HighestSlave >= 0 && c.State.Marks.HighestSlave <= 31);

  // Each builder either emits bytes or returns false and emits nothing; it
  // never fails the statement itself.
  auto check_fragment = [&c](auto&& build) {
    StatementCode out;
    const bool ok = build(out);
    FUZZ_CHECK(!c.Stmt.Effects.Failed());
    if (!ok) FUZZ_CHECK(out.bytes().empty());
  };
  check_fragment([&](StatementCode& out) { return PointToOperand(c, text, width, out); });
  check_fragment([&](StatementCode& out) { return LoadOperand(c, text, width, kWork1, out); });
  check_fragment([&](StatementCode& out) { return LoadOperandAddress(c, text, out); });
  return 0;
}

namespace {

// The bytes handed out in pieces of a length the text chooses.
class FuzzPieces : public ByteStream {
 public:
  FuzzPieces(std::string_view text, size_t piece) : Rest(text), Piece(piece) {}
  std::optional<size_t> Read(char* into, size_t size) override {
    const size_t n = std::min({size, Piece, Rest.size()});
    Rest.copy(into, n);
    Rest.remove_prefix(n);
    return n;
  }

 private:
  std::string_view Rest;
  size_t Piece;
};

std::vector<std::string> LinesOf(SourceLines lines) {
  std::vector<std::string> out;
  for (bool end = false; !end && !lines.AtEnd();) {
    std::string line(lines.ReadLine(end));
    if (!(end && line.empty())) out.emplace_back(std::move(line));
  }
  return out;
}

// The text as lines, read whole and read in pieces into a small buffer
// reused: the same lines.
void FuzzSourceLines(std::string_view text) {
  const size_t piece = text.empty() ? 1 : 1 + static_cast<unsigned char>(text[0]) % 23;
  const std::vector<std::string> whole = LinesOf(SourceLines(std::string(text)));
  FUZZ_CHECK(LinesOf(SourceLines(std::make_unique<FuzzPieces>(text, piece), SourceLines::Keep::kLastLine,
                                 7)) == whole);
  FUZZ_CHECK(LinesOf(SourceLines(std::make_unique<FuzzPieces>(text, 5), SourceLines::Keep::kAllLines,
                                 piece)) == whole);
}

}  // namespace

int FuzzScan(const uint8_t* data, size_t size) {
  const std::string_view line = Bytes(data, size);
  const std::string upper = UpperCaseCopy(line);
  FUZZ_CHECK(upper.size() == line.size());
  for (char ch : upper) FUZZ_CHECK(!(ch >= 'a' && ch <= 'z'));
  const StatementWords w = ScanStatement(upper);
  const std::string_view* words[] = {&w.Word1, &w.Word2, &w.Word3, &w.Word4, &w.Word5};
  size_t total = w.Comment.size();
  bool gap = false;
  for (const std::string_view* word : words) {
    FUZZ_CHECK(word->find_first_of(" \t'") == std::string_view::npos);
    if (word->empty()) gap = true;
    else FUZZ_CHECK(!gap);  // words are filled from the first on
    total += word->size();
  }
  FUZZ_CHECK(total <= upper.size());
  if (upper.find('\'') == std::string::npos) FUZZ_CHECK(w.Comment.empty());
  else FUZZ_CHECK(w.Comment == upper.substr(upper.find('\'') + 1));
  // The compile loop's scan of the raw line finds the same words.
  std::string buffer;
  StatementWords raw;
  ScanStatementInto(line, buffer, raw);
  FUZZ_CHECK(raw.Word1 == w.Word1 && raw.Word2 == w.Word2 && raw.Word3 == w.Word3 && raw.Word4 == w.Word4 &&
             raw.Word5 == w.Word5 && raw.Comment == w.Comment);
  FuzzSourceLines(line);
  return 0;
}

int FuzzConfig(const uint8_t* data, size_t size) {
  std::string_view rest = Bytes(data, size);
  const std::string key(TakePiece(rest, "\n"));
  const std::string value(TakePiece(rest, "\n"));
  const std::string_view fault = TakePiece(rest, "\n");
  const std::string original(rest);
  const std::string path = "C:\\TAVRO\\SETUP.SET";

  MemoryFileSystem files;
  files.Put(path, original);
  SilentUi ui;
  const std::string read = ReadConfigItem(files, ui, path, key);
  const std::optional<std::string> found = FindConfigValue(original, key);
  FUZZ_CHECK(read == found.value_or(""));
  FUZZ_CHECK((ui.Boxes == 0) == found.has_value());

  ArmFault(files, fault);
  ui.Boxes = 0;
  const bool written = WriteConfigItem(files, ui, path, key, value);
  FUZZ_CHECK(!AnyTemporary(files));
  FUZZ_CHECK(written == (ui.Boxes == 0));
  const std::string now = files.Contents(path).value_or("<gone>");
  if (!written) {
    FUZZ_CHECK(now == original);
    return 0;
  }
  FUZZ_CHECK(found.has_value());
  // A value that holds no line end reads back as written.
  if (value.find_first_of("\r\n") == std::string::npos) {
    SilentUi again;
    FUZZ_CHECK(ReadConfigItem(files, again, path, key) == value);
  }
  return 0;
}

int FuzzLsp(const uint8_t* data, size_t size) {
  const std::string_view input = Bytes(data, size);
  MessageReader whole, piecewise;
  whole.Feed(input);
  std::vector<FramedMessage> at_once, bytewise;
  while (std::optional<FramedMessage> m = whole.Next()) at_once.push_back(*m);
  for (char c : input) {
    piecewise.Feed(std::string_view(&c, 1));
    while (std::optional<FramedMessage> m = piecewise.Next()) bytewise.push_back(*m);
  }
  // A bad header is skipped at once in the whole stream but may be seen in
  // pieces; the bodies must agree.
  std::vector<std::string> bodies_at_once, bodies_bytewise;
  for (const FramedMessage& m : at_once)
    if (m.Of == FramedMessage::kBody) bodies_at_once.push_back(m.Text);
  for (const FramedMessage& m : bytewise)
    if (m.Of == FramedMessage::kBody) bodies_bytewise.push_back(m.Text);
  FUZZ_CHECK(bodies_at_once == bodies_bytewise);

  MemoryFileSystem disk;
  disk.Put("/w/MAIN.PRG",
           "START = M.0.0\r\n         LD      START\r\n         INCLUDE PART\r\n         END\r\n");
  disk.Put("/w/PART.PRG", "         OUT     M.0.1\r\n");
  int64_t now = 0;
  MessageReader replies;
  LanguageServer server(
      disk, [&replies](const std::string& framed) { replies.Feed(framed); }, [&now] { return now; },
      [](const std::string& folder) {
        return folder == "/w/" ? std::vector<std::string>{"/w/MAIN.PRG", "/w/PART.PRG"}
                               : std::vector<std::string>{};
      });
  server.Receive(input);
  now += 10000;
  server.RunDue();
  server.EndOfInput();
  FUZZ_CHECK(server.Exited());
  while (std::optional<FramedMessage> m = replies.Next()) {
    FUZZ_CHECK(m->Of == FramedMessage::kBody);
    const nlohmann::json reply = nlohmann::json::parse(m->Text, nullptr, false);
    FUZZ_CHECK(reply.is_object() && reply.value("jsonrpc", "") == "2.0");
  }
  FUZZ_CHECK(replies.Pending() == 0);
  return 0;
}
