#include "simulator/program/compiled_program.h"

#include <algorithm>
#include <cstdio>

#include "compiler/codegen/instruction_table.h"
#include "compiler/driver/command_line.h"
#include "compiler/driver/memory_compile.h"
#include "compiler/model/code_model.h"
#include "simulator/stand_in/stand_in.h"

namespace {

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
class Follower : public StatementObserver {
 public:
  explicit Follower(CompiledProgram& program) : Program(program) {}
  void Placed(const PlacedStatement& placed) override;

 private:
  CompiledProgram& Program;
};

void Follower::Placed(const PlacedStatement& placed) {
  if (placed.Failed()) return;
  for (const LabelDefinition& d : placed.Effects.Definitions()) {
    if (d.Of == LabelDefinition::kOperand)
      Program.Labels.emplace_back(Upper(std::string(d.Name)), Upper(std::string(d.Operand)));
  }
  if (placed.Length() == 0) return;
  StatementPlace place;
  // Reports name a file by its path as opened; a run's messages by its name.
  place.File = BaseName(std::string(placed.At.File));
  place.Line = placed.At.Line;
  place.Address = placed.Address;
  place.Length = placed.Length();
  place.Text = Trimmed(std::string(placed.Line));
  for (const OperandUse& use : placed.Effects.Operands()) {
    if (use.Constant) continue;
    const OperandWrite range{static_cast<uint16_t>(use.Address), use.Bit, use.Width ? use.Width : 1};
    if (use.Use != OperandUse::kWrite) place.Reads.push_back(range);
    else if (!use.Indirect) place.Writes.push_back(range);
  }
  if (placed.Row) place.Implicit = placed.Row->Implicit;
  Program.Statements.push_back(std::move(place));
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

bool Fetched(const CompiledProgram& program, uint32_t address, const std::vector<uint32_t>& fetches) {
  const uint32_t at = address - program.CodeStart;
  return address >= program.CodeStart && at < fetches.size() && fetches[at] > 0;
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
  program.CodeStart = ModelFor(program.Options.ProgramModel).CodeStart();
  const CompileOptions& options = parsed.Options;
  Follower follower(program);
  const MemoryCompileResult out = CompileProgram(files, options, &follower);
  program.Sources = out.Read;
  for (const Diagnostic& d : out.Diagnostics)
    if (d.Level == Severity::kError)
      program.Errors += d.Place.File + ":" + std::to_string(d.Place.Line) + ": error: " + d.Text + "\n";
  for (const std::string& box : out.Boxes) program.Errors += ForRun(box, compile_options) + "\n";
  if (out.ExitCode != kCompileOk || out.Object.empty()) {
    if (program.Errors.empty())
      program.Errors = "the compile ended with exit code " + std::to_string(out.ExitCode) + "\n";
    return program;
  }
  program.Errors.clear();
  program.Image = out.Object;
  // Statements are placed in source order, which a bank change never
  // reverses; lookups by address want them sorted all the same.
  std::stable_sort(program.Statements.begin(), program.Statements.end(),
                   [](const StatementPlace& a, const StatementPlace& b) { return a.Address < b.Address; });
  program.Counters = out.Marks.CounterCount;
  return program;
}
