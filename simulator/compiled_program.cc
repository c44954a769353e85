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
  ReadThroughFileSystem(FileSystem& real, MemoryFileSystem& written, std::vector<std::string>& read)
      : Real(real), Written(written), Read(read) {}
  std::optional<std::string> ReadFile(const std::string& path) override {
    if (Written.Has(path)) return Written.ReadFile(path);
    std::optional<std::string> text = Real.ReadFile(path);
    if (text && std::find(Read.begin(), Read.end(), path) == Read.end()) Read.push_back(path);
    return text;
  }
  std::unique_ptr<OutputFile> Create(const std::string& path) override { return Written.Create(path); }
  bool Rename(const std::string& from, const std::string& to) override { return Written.Rename(from, to); }
  bool Remove(const std::string& path) override { return Written.Remove(path) || !Real.Exists(path); }
  bool Exists(const std::string& path) override { return Written.Exists(path) || Real.Exists(path); }
  // Nothing is written to the real files, so their marks do not matter.
  bool IsReadOnly(const std::string& path) override { return Written.IsReadOnly(path); }
  std::optional<std::string> Locate(const std::string& path) override {
    if (Written.Exists(path)) return path;
    return Real.Locate(path);
  }

 private:
  FileSystem& Real;
  MemoryFileSystem& Written;
  std::vector<std::string>& Read;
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
    if (d.Of == LabelDefinition::kOperand)
      program.Labels.emplace_back(Upper(std::string(d.Name)), Upper(std::string(d.Operand)));
  }
  if (placed.Length == 0) return;
  StatementPlace place;
  place.File =
      placed.At.File == program_name ? BaseName(program_name) + ".PRG" : Upper(std::string(placed.At.File));
  place.Line = placed.At.Line;
  place.Address = placed.Address;
  place.Length = placed.Length;
  place.Text = Trimmed(std::string(placed.Line));
  for (const OperandUse& use : placed.Effects.Operands()) {
    if (use.Use != OperandUse::kWrite || use.Indirect) continue;
    place.Writes.push_back({static_cast<uint16_t>(use.Address), use.Bit, use.Width ? use.Width : 1});
  }
  program.Statements.push_back(std::move(place));
}

int CounterCount(const std::string& err) {
  const std::string key = "MAX COUNTER NUMBER";
  const size_t at = err.find(key);
  if (at == std::string::npos) return 0;
  const size_t digits = err.find_first_of("0123456789", at + key.size());
  if (digits == std::string::npos || err.find('\n', at) < digits) return 0;
  return std::atoi(err.c_str() + digits) + 1;
}

// The compile in memory writes no error file, so a message that sends the
// user to one says which command writes it.
std::string ForRun(const std::string& text, const std::string& compile_options) {
  const std::string view = "view error file ";
  const size_t at = text.find(view);
  if (at == std::string::npos) return text;
  return text.substr(0, at) + "listed above; compile " + compile_options + " writes them to " +
         text.substr(at + view.size());
}

}  // namespace

const StatementPlace* CompiledProgram::At(uint32_t address) const {
  auto it = std::upper_bound(Statements.begin(), Statements.end(), address,
                             [](uint32_t a, const StatementPlace& s) { return a < s.Address; });
  if (it == Statements.begin()) return nullptr;
  --it;
  return address < it->Address + it->Length ? &*it : nullptr;
}

uint32_t LinearAddress(const CompiledProgram& program, uint16_t pc, uint8_t bank) {
  if (program.Options.ProgramModel != 256 || pc < standin::kWindowStart) return pc;
  return bank * standin::kBankSize + (pc - standin::kWindowStart);
}

std::string PlaceOf(const CompiledProgram& program, uint32_t address) {
  if (const StatementPlace* s = program.At(address)) return s->File + ":" + std::to_string(s->Line);
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", address);
  return text;
}

CompiledProgram CompileForRun(const std::string& compile_options, FileSystem& files) {
  CompiledProgram program;
  ParsedCommandLine parsed = ParseCommandLine(compile_options, true);
  if (parsed.UsageError || parsed.Options.ProgramName.empty()) {
    program.Errors = "not a compile command line: " + compile_options;
    return program;
  }
  program.Options = ModelFor(parsed.Options.ProgramModel).EffectiveOptions(parsed.Options);
  const CompileOptions& options = parsed.Options;
  MemoryFileSystem written;
  ReadThroughFileSystem through(files, written, program.Sources);
  memory_compile_testing::CompileOutput out = memory_compile_testing::CompileInMemory(
      written, options, nullptr,
      [&](CompileEnvironment& env) {
        env.StatementPlaced = [&](const PlacedStatement& placed) {
          Follow(placed, options.ProgramName, program);
        };
      },
      &through);
  for (const auto& e : out.Echoes)
    program.Errors += e.File + ":" + std::to_string(e.Line) + ": error: " + e.Text + "\n";
  for (const auto& box : out.Boxes)
    program.Errors += box.Caption + ": " + ForRun(box.Text, compile_options) + "\n";
  if (out.ExitCode != kCompileOk || out.Obj.empty()) {
    if (program.Errors.empty())
      program.Errors = "the compile ended with exit code " + std::to_string(out.ExitCode) + "\n";
    return program;
  }
  program.Errors.clear();
  program.Image = out.Obj;
  // Statements are placed in source order, which a bank change never
  // reverses; lookups by address want them sorted all the same.
  std::stable_sort(program.Statements.begin(), program.Statements.end(),
                   [](const StatementPlace& a, const StatementPlace& b) { return a.Address < b.Address; });
  program.Counters = CounterCount(out.Err);
  return program;
}
