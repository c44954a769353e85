#pragma once
// A FileSystem held in memory, for tests. Paths are plain keys: no folders
// are created or checked. Locate matches a name in another letter case in the
// same folder, as the POSIX file system does. Any create, write, rename,
// close or remove can be told to fail, counted from the moment the failure is
// armed.
// A file can be marked read-only; the mark is only reported, as a rename
// onto such a file under Wine shows it: writes and renames still succeed.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"

class MemoryFileSystem : public FileSystem {
 public:
  enum class Operation { kCreate, kWrite, kRename, kExchange, kClose, kRemove, kRead };

  // Stores a regular file.
  void Put(const std::string& path, std::string contents);
  // Stores something that exists but is not a regular file (a folder or a
  // device): Exists is true, ReadFile fails.
  void PutNonRegular(const std::string& path);
  // Sets or clears the read-only mark of an existing entry.
  void SetReadOnly(const std::string& path, bool read_only);
  // The contents of a regular file; nullopt if there is none.
  std::optional<std::string> Contents(const std::string& path) const;
  bool Has(const std::string& path) const { return Entries.count(path) != 0; }
  // The n-th call of `op` from now on fails (1: the next one).
  void FailNth(Operation op, int n);
  // Lets Exchange swap names, as the Linux file system does.
  void AllowExchange() { Exchanges = true; }
  // OpenReader's readers give at most `size` bytes a read (0: as asked).
  void SetReadPiece(size_t size) { ReadPiece = size; }
  // Every path that holds a regular file, in order.
  std::map<std::string, std::string> Files() const;

  std::optional<std::string> ReadFile(const std::string& path) override;
  std::unique_ptr<FileReader> OpenReader(const std::string& path) override;
  std::unique_ptr<OutputFile> Create(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Exchange(const std::string& a, const std::string& b) override;
  bool Remove(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool IsReadOnly(const std::string& path) override;
  std::optional<std::string> Locate(const std::string& path) override;

  // Used by the files this file system hands out.
  bool ShouldFail(Operation op);
  void Append(const std::string& path, std::string_view bytes);

 private:
  struct Entry {
    std::string Contents;
    bool Regular = true;
    bool ReadOnly = false;
  };
  std::map<std::string, Entry> Entries;
  std::map<Operation, int> Armed;  // calls left until the failure
  bool Exchanges = false;
  size_t ReadPiece = 0;
};
