#include "platform/memory_file_system.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

class MemoryOutputFile : public OutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& fs, std::string path) : Fs(fs), Path(std::move(path)) {}
  bool Write(std::string_view bytes) override {
    if (Closed || Fs.ShouldFail(MemoryFileSystem::Operation::kWrite)) return Failed = true, false;
    Fs.Append(Path, bytes);
    return true;
  }
  bool Close() override {
    if (Closed) return false;
    Closed = true;
    if (Fs.ShouldFail(MemoryFileSystem::Operation::kClose)) return false;
    return !Failed;
  }

 private:
  MemoryFileSystem& Fs;
  std::string Path;
  bool Closed = false;
  bool Failed = false;
};

class MemoryFileReader : public FileReader {
 public:
  MemoryFileReader(MemoryFileSystem& fs, std::string contents, size_t piece)
      : Fs(fs), Contents(std::move(contents)), Piece(piece) {}
  std::optional<size_t> Read(char* into, size_t size) override {
    if (Fs.ShouldFail(MemoryFileSystem::Operation::kRead)) return std::nullopt;
    const size_t n = std::min({size, Contents.size() - Pos, Piece ? Piece : size});
    Contents.copy(into, n, Pos);
    Pos += n;
    return n;
  }

 private:
  MemoryFileSystem& Fs;
  std::string Contents;
  size_t Pos = 0, Piece;
};

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string::size_type LeafStart(const std::string& path) {
  std::string::size_type slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

void MemoryFileSystem::Put(const std::string& path, std::string contents) {
  Entries[path] = Entry{std::move(contents), true};
}

void MemoryFileSystem::PutNonRegular(const std::string& path) { Entries[path] = Entry{"", false}; }

void MemoryFileSystem::SetReadOnly(const std::string& path, bool read_only) {
  auto it = Entries.find(path);
  if (it != Entries.end()) it->second.ReadOnly = read_only;
}

std::optional<std::string> MemoryFileSystem::Contents(const std::string& path) const {
  auto it = Entries.find(path);
  if (it == Entries.end() || !it->second.Regular) return std::nullopt;
  return it->second.Contents;
}

void MemoryFileSystem::FailNth(Operation op, int n) { Armed[op] = n; }

std::map<std::string, std::string> MemoryFileSystem::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& [path, entry] : Entries)
    if (entry.Regular) files[path] = entry.Contents;
  return files;
}

bool MemoryFileSystem::ShouldFail(Operation op) {
  auto it = Armed.find(op);
  if (it == Armed.end()) return false;
  if (--it->second > 0) return false;
  Armed.erase(it);
  return true;
}

void MemoryFileSystem::Append(const std::string& path, std::string_view bytes) {
  Entries[path].Contents.append(bytes);
}

std::optional<std::string> MemoryFileSystem::ReadFile(const std::string& path) { return Contents(path); }

std::unique_ptr<FileReader> MemoryFileSystem::OpenReader(const std::string& path) {
  std::optional<std::string> contents = Contents(path);
  if (!contents) return nullptr;
  return std::make_unique<MemoryFileReader>(*this, std::move(*contents), ReadPiece);
}

std::unique_ptr<OutputFile> MemoryFileSystem::Create(const std::string& path) {
  if (ShouldFail(Operation::kCreate)) return nullptr;
  auto it = Entries.find(path);
  if (it != Entries.end() && !it->second.Regular) return nullptr;
  // Truncating keeps the mark, as it keeps a file's mode.
  Entries[path] = Entry{"", true, it != Entries.end() && it->second.ReadOnly};
  return std::make_unique<MemoryOutputFile>(*this, path);
}

bool MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  if (ShouldFail(Operation::kRename)) return false;
  auto it = Entries.find(from);
  if (it == Entries.end()) return false;
  Entry moved = std::move(it->second);
  Entries.erase(it);
  Entries[to] = std::move(moved);
  return true;
}

bool MemoryFileSystem::Exchange(const std::string& a, const std::string& b) {
  auto first = Entries.find(a);
  auto second = Entries.find(b);
  if (!Exchanges || first == Entries.end() || second == Entries.end() || !first->second.Regular ||
      !second->second.Regular)
    return false;
  if (ShouldFail(Operation::kExchange)) return false;
  std::swap(first->second, second->second);
  return true;
}

bool MemoryFileSystem::Remove(const std::string& path) {
  return !ShouldFail(Operation::kRemove) && Entries.erase(path) != 0;
}

bool MemoryFileSystem::Exists(const std::string& path) { return Entries.count(path) != 0; }

bool MemoryFileSystem::IsReadOnly(const std::string& path) {
  auto it = Entries.find(path);
  return it != Entries.end() && it->second.ReadOnly;
}

std::optional<std::string> MemoryFileSystem::Locate(const std::string& path) {
  if (Exists(path)) return path;
  const std::string::size_type leaf = LeafStart(path);
  for (const auto& [name, entry] : Entries) {
    if (LeafStart(name) != leaf || name.compare(0, leaf, path, 0, leaf) != 0) continue;
    if (SameLetters(std::string_view(name).substr(leaf), std::string_view(path).substr(leaf))) return name;
  }
  return std::nullopt;
}
