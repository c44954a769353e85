#include "simulator/compiled_program.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "compiler/driver/command_line.h"
#include "compiler/driver/memory_compile_testing.h"
#include "compiler/model/code_model.h"
#include "platform/memory_file_system.h"
#include "simulator/stand_in.h"

namespace {

// Reads from the real files, keeps what the compile writes in memory.
class ReadThroughFileSystem : public FileSystem {
 public:
  ReadThroughFileSystem(FileSystem& real, MemoryFileSystem& written) : real_(real), written_(written) {}
  std::optional<std::string> ReadFile(const std::string& path) override {
    return written_.Has(path) ? written_.ReadFile(path) : real_.ReadFile(path);
  }
  std::unique_ptr<OutputFile> Create(const std::string& path) override { return written_.Create(path); }
  bool Rename(const std::string& from, const std::string& to) override { return written_.Rename(from, to); }
  bool Remove(const std::string& path) override { return written_.Remove(path) || !real_.Exists(path); }
  bool Exists(const std::string& path) override { return written_.Exists(path) || real_.Exists(path); }
  // Nothing is written to the real files, so their marks do not matter.
  bool IsReadOnly(const std::string& path) override { return written_.IsReadOnly(path); }
  std::optional<std::string> Locate(const std::string& path) override {
    if (written_.Exists(path)) return path;
    return real_.Locate(path);
  }

 private:
  FileSystem& real_;
  MemoryFileSystem& written_;
};

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
  return text;
}

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// The last part of a path, as the compiler names the program's file in
// its messages.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Listing rows: five number columns of 12 characters, then the line. Rows of
// the included file carry its line number in the second column; the file is
// the one the last INCLUDE statement named.
void ReadListing(const std::string& listing, const std::string& program_file, CompiledProgram& program) {
  std::istringstream in(listing);
  std::string row, included;
  constexpr size_t kTextColumn = 60;
  while (std::getline(in, row)) {
    row = Trimmed(row);
    if (row.size() < kTextColumn || row[0] != ' ') continue;
    unsigned long num = 0, inc = 0, step = 0, length = 0;
    unsigned int address = 0;
    if (std::sscanf(row.c_str(), "%lu %lu %lu %xH %lu", &num, &inc, &step, &address, &length) != 5) continue;
    const std::string text = Trimmed(row.substr(kTextColumn));
    std::istringstream words(Upper(text));
    std::string first, second;
    words >> first >> second;
    if (first == "INCLUDE") included = second;
    if (length == 0) continue;
    StatementPlace place;
    place.file = inc ? included : program_file;
    place.line = static_cast<uint32_t>(inc ? inc : num);
    place.address = address;
    place.length = static_cast<uint32_t>(length);
    place.text = text;
    program.statements.push_back(place);
  }
  std::stable_sort(program.statements.begin(), program.statements.end(),
                   [](const StatementPlace& a, const StatementPlace& b) { return a.address < b.address; });
}

// Label file rows: the name, the operand text, the comment.
void ReadLabels(const std::string& text, CompiledProgram& program) {
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) {
    std::istringstream words(row);
    std::string name, operand;
    if (words >> name >> operand) program.labels.emplace_back(name, operand);
  }
}

int CounterCount(const std::string& err) {
  const std::string key = "MAX COUNTER NUMBER";
  const size_t at = err.find(key);
  if (at == std::string::npos) return 0;
  const size_t digits = err.find_first_of("0123456789", at + key.size());
  if (digits == std::string::npos || err.find('\n', at) < digits) return 0;
  return std::atoi(err.c_str() + digits) + 1;
}

}  // namespace

const StatementPlace* CompiledProgram::At(uint32_t address) const {
  auto it = std::upper_bound(statements.begin(), statements.end(), address,
                             [](uint32_t a, const StatementPlace& s) { return a < s.address; });
  if (it == statements.begin()) return nullptr;
  --it;
  return address < it->address + it->length ? &*it : nullptr;
}

uint32_t LinearAddress(const CompiledProgram& program, uint16_t pc, uint8_t bank) {
  if (program.options.ProgramModel != 256 || pc < standin::kWindowStart) return pc;
  return bank * standin::kBankSize + (pc - standin::kWindowStart);
}

std::string PlaceOf(const CompiledProgram& program, uint32_t address) {
  if (const StatementPlace* s = program.At(address)) return s->file + ":" + std::to_string(s->line);
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", address);
  return text;
}

CompiledProgram CompileForRun(const std::string& compile_options, FileSystem& files) {
  CompiledProgram program;
  ParsedCommandLine parsed = ParseCommandLine(compile_options, true);
  if (parsed.usageError || parsed.options.ProgramName.empty()) {
    program.errors = "not a compile command line: " + compile_options;
    return program;
  }
  program.options = ModelFor(parsed.options.ProgramModel).EffectiveOptions(parsed.options);
  CompileOptions options = parsed.options;
  options.ListingFile = true;  // its rows map code addresses to lines
  MemoryFileSystem written;
  ReadThroughFileSystem through(files, written);
  memory_compile_testing::CompileOutput out =
      memory_compile_testing::CompileInMemory(written, options, nullptr, {}, &through);
  for (const auto& e : out.echoes) program.errors += e.file + ":" + std::to_string(e.line) + ": error: " + e.text + "\n";
  for (const auto& box : out.boxes) program.errors += box.caption + ": " + box.text + "\n";
  if (out.exitCode != kCompileOk || out.obj.empty()) {
    if (program.errors.empty()) program.errors = "the compile ended with exit code " + std::to_string(out.exitCode) + "\n";
    return program;
  }
  program.errors.clear();
  program.image = out.obj;
  ReadListing(written.Contents(options.ProgramName + ".LST").value_or(""), BaseName(options.ProgramName) + ".PRG",
              program);
  ReadLabels(written.Contents(options.ProgramName + ".LBL").value_or(""), program);
  program.counters = CounterCount(out.err);
  return program;
}
