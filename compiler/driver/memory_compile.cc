#include "compiler/driver/memory_compile.h"

#include <algorithm>
#include <memory>

#include "compiler/driver/compile_loop.h"
#include "compiler/output/compile_environment.h"
#include "platform/memory_file_system.h"
#include "platform/progress_window.h"

namespace {

// Reads from the sources, keeps what the compile writes in memory.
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
  // Nothing is written to the sources, so their marks do not matter.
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

// Passes each statement on and keeps the high-water marks it raised.
class MarksObserver : public StatementObserver {
 public:
  explicit MarksObserver(StatementObserver* next) : Next(next) {}
  void Placed(const PlacedStatement& s) override {
    const HighWaterMarks& m = s.Effects.Marks();
    Marks.HighestSlave = std::max(Marks.HighestSlave, m.HighestSlave);
    Marks.CounterCount = std::max(Marks.CounterCount, m.CounterCount);
    Marks.ImpulseCount = std::max(Marks.ImpulseCount, m.ImpulseCount);
    if (Next) Next->Placed(s);
  }
  void Finished() override {
    if (Next) Next->Finished();
  }
  HighWaterMarks Marks;

 private:
  StatementObserver* Next;
};

}  // namespace

MemoryCompileResult CompileProgram(FileSystem& sources, const CompileOptions& options,
                                   StatementObserver* observer) {
  MemoryCompileResult result;
  MemoryFileSystem written;
  ReadThroughFileSystem through(sources, written, result.Read);
  std::unique_ptr<ProgressWindow> silent = OpenSilentProgressWindow();
  MarksObserver marks(observer);
  CompileEnvironment env(through, *silent);
  env.MessageBox_ = [&result](const std::string& caption, const std::string& text) {
    result.Boxes.push_back(caption + ": " + text);
  };
  env.Report = [&result](const Diagnostic& d) { result.Diagnostics.push_back(d); };
  env.Observer = &marks;
  result.ExitCode = RunCompile(options, env);
  result.Files = written.Files();
  result.Marks = marks.Marks;
  if (auto it = result.Files.find(options.ProgramName + ".ERR"); it != result.Files.end())
    result.ErrorList = it->second;
  if (auto it = result.Files.find(options.ProgramName + ".OBJ"); it != result.Files.end())
    result.Object.assign(it->second.begin(), it->second.end());
  return result;
}
