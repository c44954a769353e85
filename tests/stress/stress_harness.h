#pragma once
// A whole compile in memory, with a silent window, recorded message boxes and
// a file system that counts what the compile does to files, so that a test
// can make each of those operations fail in turn.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compiler/driver/command_line.h"
#include "compiler/driver/compile_run.h"
#include "compiler/testing/memory_compile_testing.h"
#include "platform/file_system.h"
#include "platform/memory_file_system.h"
#include "platform/progress_window.h"

// Forwards to a MemoryFileSystem and counts every create, write, rename and
// close, including those of the files it hands out.
class CountingFileSystem : public FileSystem {
 public:
  using Op = MemoryFileSystem::Operation;
  explicit CountingFileSystem(MemoryFileSystem& inner) : Inner(inner) {}

  std::map<Op, int> Counts;

  std::optional<std::string> ReadFile(const std::string& path) override { return Inner.ReadFile(path); }
  std::unique_ptr<OutputFile> Create(const std::string& path) override {
    ++Counts[Op::kCreate];
    std::unique_ptr<OutputFile> file = Inner.Create(path);
    if (!file) return nullptr;
    return std::make_unique<CountedFile>(*this, std::move(file));
  }
  bool Rename(const std::string& from, const std::string& to) override {
    ++Counts[Op::kRename];
    return Inner.Rename(from, to);
  }
  bool Remove(const std::string& path) override { return Inner.Remove(path); }
  bool Exists(const std::string& path) override { return Inner.Exists(path); }
  bool IsReadOnly(const std::string& path) override { return Inner.IsReadOnly(path); }
  std::optional<std::string> Locate(const std::string& path) override { return Inner.Locate(path); }

 private:
  class CountedFile : public OutputFile {
   public:
    CountedFile(CountingFileSystem& fs, std::unique_ptr<OutputFile> file) : Fs(fs), File(std::move(file)) {}
    bool Write(std::string_view bytes) override {
      ++Fs.Counts[Op::kWrite];
      return File->Write(bytes);
    }
    bool Close() override {
      ++Fs.Counts[Op::kClose];
      return File->Close();
    }

   private:
    CountingFileSystem& Fs;
    std::unique_ptr<OutputFile> File;
  };
  MemoryFileSystem& Inner;
};

struct CompileRun {
  MemoryFileSystem Files;
  CountingFileSystem Counted{Files};
  std::vector<std::string> Boxes;  // "caption|text"

  CompileResult Compile(const std::string& tail) {
    ParsedCommandLine parsed = ParseCommandLine(tail, false);
    memory_compile_testing::CompileOutput out =
        memory_compile_testing::CompileInMemory(Files, parsed.Options, nullptr, {}, &Counted);
    for (const memory_compile_testing::ShownBox& box : out.Boxes)
      Boxes.push_back(box.Caption + "|" + box.Text);
    return static_cast<CompileResult>(out.ExitCode);
  }
  std::string File(const std::string& name) const { return Files.Contents(name).value_or("<none>"); }
  bool AnyTemporary() const {
    const std::string suffix = TemporaryNameFor("");
    for (const auto& [path, contents] : Files.Files())
      if (path.size() >= suffix.size() &&
          path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
        return true;
    return false;
  }
  // The lines of the error list that carry an error.
  std::vector<std::string> ErrorLines() const {
    std::vector<std::string> lines;
    const std::string err = File("PROG.ERR");
    size_t at = err.find("LINE          ERROR TYPE\r\n");
    if (at == std::string::npos) return lines;
    at = err.find("\r\n", err.find("\r\n", at) + 2) + 2;  // past the dashes
    for (size_t end; (end = err.find("\r\n", at)) != std::string::npos; at = end + 2) {
      std::string line = err.substr(at, end - at);
      if (line == std::string(80, '-')) break;
      lines.push_back(line);
    }
    return lines;
  }
};

inline bool ReportsSuccess(const std::string& error_list) {
  const std::string tail = "TOTAL ERRORS.............. 0\r\n\r\n";
  return error_list.size() >= tail.size() &&
         error_list.compare(error_list.size() - tail.size(), tail.size(), tail) == 0;
}
