#include "simulator/compiled_program.h"

#include <algorithm>
#include <cstdio>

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

// What the compile recorded of each statement with code; operand labels
// from their declarations.
void Follow(const PlacedStatement& placed, const std::string& program_name, CompiledProgram& program) {
  for (const LabelDefinition& d : placed.Effects.Definitions()) {
    if (d.Of == LabelDefinition::kOperand) program.labels.emplace_back(Upper(std::string(d.Name)), Upper(std::string(d.Operand)));
  }
  if (placed.Length == 0) return;
  StatementPlace place;
  place.file = placed.At.File == program_name ? BaseName(program_name) + ".PRG" : Upper(std::string(placed.At.File));
  place.line = placed.At.Line;
  place.address = placed.Address;
  place.length = placed.Length;
  place.text = Trimmed(std::string(placed.Line));
  for (const OperandUse& use : placed.Effects.Operands()) {
    if (use.Use != OperandUse::kWrite || use.Indirect) continue;
    place.writes.push_back({static_cast<uint16_t>(use.Address), use.Bit, use.Width ? use.Width : 1});
  }
  program.statements.push_back(std::move(place));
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
  const CompileOptions& options = parsed.options;
  MemoryFileSystem written;
  ReadThroughFileSystem through(files, written);
  memory_compile_testing::CompileOutput out = memory_compile_testing::CompileInMemory(
      written, options, nullptr,
      [&](CompileEnvironment& env) {
        env.statementPlaced = [&](const PlacedStatement& placed) { Follow(placed, options.ProgramName, program); };
      },
      &through);
  for (const auto& e : out.echoes) program.errors += e.file + ":" + std::to_string(e.line) + ": error: " + e.text + "\n";
  for (const auto& box : out.boxes) program.errors += box.caption + ": " + box.text + "\n";
  if (out.exitCode != kCompileOk || out.obj.empty()) {
    if (program.errors.empty()) program.errors = "the compile ended with exit code " + std::to_string(out.exitCode) + "\n";
    return program;
  }
  program.errors.clear();
  program.image = out.obj;
  // Statements are placed in source order, which a bank change never
  // reverses; lookups by address want them sorted all the same.
  std::stable_sort(program.statements.begin(), program.statements.end(),
                   [](const StatementPlace& a, const StatementPlace& b) { return a.address < b.address; });
  program.counters = CounterCount(out.err);
  return program;
}
