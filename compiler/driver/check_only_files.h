#pragma once
// The file system of a check-only run: reads go to the real files, while
// every file the run would create, rename or remove is only pretended, so
// that nothing on disk is written or touched.
#include "platform/file_system.h"

// A file that takes every write and keeps nothing: what a run that must
// leave the disk alone gets where it would create a file.
std::unique_ptr<OutputFile> DiscardedOutputFile();

class CheckOnlyFileSystem : public FileSystem {
 public:
  explicit CheckOnlyFileSystem(FileSystem& real) : Real(real) {}
  std::optional<std::string> ReadFile(const std::string& path) override { return Real.ReadFile(path); }
  std::unique_ptr<FileReader> OpenReader(const std::string& path) override { return Real.OpenReader(path); }
  std::unique_ptr<OutputFile> Create(const std::string& path) override;
  bool Rename(const std::string&, const std::string&) override { return true; }
  bool Remove(const std::string&) override { return true; }
  bool Exists(const std::string& path) override { return Real.Exists(path); }
  bool IsReadOnly(const std::string& path) override { return Real.IsReadOnly(path); }
  std::optional<std::string> Locate(const std::string& path) override { return Real.Locate(path); }

 private:
  FileSystem& Real;
};
