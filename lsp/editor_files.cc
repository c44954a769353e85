#include "lsp/editor_files.h"

#include "compiler/driver/check_only_files.h"

std::string EditorFiles::Absolute(const std::string& path) const {
  return !path.empty() && path[0] == '/' ? path : Folder + path;
}

std::optional<std::string> EditorFiles::ReadFile(const std::string& path) {
  std::string name = Absolute(path), open_name;
  std::optional<std::string> text;
  if (const std::string* open = Open(name, open_name)) {
    text = *open;
    name = open_name;
  } else {
    text = Disk.ReadFile(name);
  }
  if (text) Read_.insert(name);
  return text;
}

std::unique_ptr<FileBytes> EditorFiles::ReadBytes(const std::string& path) {
  std::optional<std::string> text = ReadFile(path);
  return text ? BytesOf(std::move(*text)) : nullptr;
}

std::unique_ptr<OutputFile> EditorFiles::Create(const std::string&) { return DiscardedOutputFile(); }

bool EditorFiles::Exists(const std::string& path) {
  const std::string full = Absolute(path);
  std::string name;
  return Open(full, name) != nullptr || Disk.Exists(full);
}

// The compile names its files as written, upper-cased, and finds them in
// another letter case the way the POSIX file system does; an open document
// under that other name counts before the disk.
std::optional<std::string> EditorFiles::Locate(const std::string& path) {
  const std::string full = Absolute(path);
  std::string name;
  if (Open(full, name)) return name;
  if (std::optional<std::string> found = Disk.Locate(full)) return found;
  return std::nullopt;
}
