#include "platform/memory_file_system.h"

#include <cctype>

namespace {

class MemoryOutputFile : public OutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  bool Write(std::string_view bytes) override {
    if (closed_ || fs_.ShouldFail(MemoryFileSystem::Operation::kWrite)) return failed_ = true, false;
    fs_.Append(path_, bytes);
    return true;
  }
  bool Close() override {
    if (closed_) return false;
    closed_ = true;
    if (fs_.ShouldFail(MemoryFileSystem::Operation::kClose)) return false;
    return !failed_;
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  bool closed_ = false;
  bool failed_ = false;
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
  entries_[path] = Entry{std::move(contents), true};
}

void MemoryFileSystem::PutNonRegular(const std::string& path) { entries_[path] = Entry{"", false}; }

void MemoryFileSystem::SetReadOnly(const std::string& path, bool read_only) {
  auto it = entries_.find(path);
  if (it != entries_.end()) it->second.read_only = read_only;
}

std::optional<std::string> MemoryFileSystem::Contents(const std::string& path) const {
  auto it = entries_.find(path);
  if (it == entries_.end() || !it->second.regular) return std::nullopt;
  return it->second.contents;
}

void MemoryFileSystem::FailNth(Operation op, int n) { armed_[op] = n; }

std::map<std::string, std::string> MemoryFileSystem::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& [path, entry] : entries_)
    if (entry.regular) files[path] = entry.contents;
  return files;
}

bool MemoryFileSystem::ShouldFail(Operation op) {
  auto it = armed_.find(op);
  if (it == armed_.end()) return false;
  if (--it->second > 0) return false;
  armed_.erase(it);
  return true;
}

void MemoryFileSystem::Append(const std::string& path, std::string_view bytes) {
  entries_[path].contents.append(bytes);
}

std::optional<std::string> MemoryFileSystem::ReadFile(const std::string& path) {
  return Contents(path);
}

std::unique_ptr<OutputFile> MemoryFileSystem::Create(const std::string& path) {
  if (ShouldFail(Operation::kCreate)) return nullptr;
  auto it = entries_.find(path);
  if (it != entries_.end() && !it->second.regular) return nullptr;
  // Truncating keeps the mark, as it keeps a file's mode.
  entries_[path] = Entry{"", true, it != entries_.end() && it->second.read_only};
  return std::make_unique<MemoryOutputFile>(*this, path);
}

bool MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  if (ShouldFail(Operation::kRename)) return false;
  auto it = entries_.find(from);
  if (it == entries_.end()) return false;
  Entry moved = std::move(it->second);
  entries_.erase(it);
  entries_[to] = std::move(moved);
  return true;
}

bool MemoryFileSystem::Remove(const std::string& path) { return entries_.erase(path) != 0; }

bool MemoryFileSystem::Exists(const std::string& path) { return entries_.count(path) != 0; }

bool MemoryFileSystem::IsReadOnly(const std::string& path) {
  auto it = entries_.find(path);
  return it != entries_.end() && it->second.read_only;
}

std::optional<std::string> MemoryFileSystem::Locate(const std::string& path) {
  if (Exists(path)) return path;
  const std::string::size_type leaf = LeafStart(path);
  for (const auto& [name, entry] : entries_) {
    if (LeafStart(name) != leaf || name.compare(0, leaf, path, 0, leaf) != 0) continue;
    if (SameLetters(std::string_view(name).substr(leaf), std::string_view(path).substr(leaf))) return name;
  }
  return std::nullopt;
}
