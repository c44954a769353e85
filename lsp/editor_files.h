#pragma once
// The files a compile in the server sees: the editor's unsaved text where a
// file is open, the disk elsewhere. Relative names are taken from the
// program's folder, as `compile` finds them from its working folder. Every
// file the compile would create, rename or remove is only pretended: the
// server writes and touches nothing. The files actually read are noted, so
// that a change to one of them diagnoses the program again.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/file_system.h"

class EditorFiles : public FileSystem {
 public:
  // `open_text` gives the editor's text of an absolute path, or null; it
  // sets `name` to the open document's own path, which may differ from
  // `path` in the letter case of its file name.
  using OpenText = std::function<const std::string*(const std::string& path, std::string& name)>;
  EditorFiles(FileSystem& disk, OpenText open_text, std::string folder)
      : Disk(disk), Open(std::move(open_text)), Folder(std::move(folder)) {}

  std::optional<std::string> ReadFile(const std::string& path) override;
  std::unique_ptr<FileBytes> ReadBytes(const std::string& path) override;
  std::unique_ptr<OutputFile> Create(const std::string& path) override;
  bool Rename(const std::string&, const std::string&) override { return true; }
  bool Remove(const std::string&) override { return true; }
  bool Exists(const std::string& path) override;
  bool IsReadOnly(const std::string& path) override { return Disk.IsReadOnly(Absolute(path)); }
  std::optional<std::string> Locate(const std::string& path) override;

  // Absolute paths of every file read so far.
  const std::set<std::string>& Read() const { return Read_; }
  std::string Absolute(const std::string& path) const;

 private:
  FileSystem& Disk;
  OpenText Open;
  std::string Folder;  // ends in "/"
  std::set<std::string> Read_;
};
