#include "platform/file_system.h"

#include <algorithm>

namespace {

class StringBytes : public FileBytes {
 public:
  explicit StringBytes(std::string text) : Text(std::move(text)) {}
  std::string_view Bytes() const override { return Text; }

 private:
  std::string Text;
};

// A file read whole, handed out in pieces.
class WholeFileReader : public FileReader {
 public:
  explicit WholeFileReader(std::unique_ptr<FileBytes> bytes)
      : Bytes(std::move(bytes)), Rest(Bytes->Bytes()) {}
  std::optional<size_t> Read(char* into, size_t size) override {
    const size_t n = std::min(size, Rest.size());
    std::copy_n(Rest.data(), n, into);
    Rest.remove_prefix(n);
    return n;
  }

 private:
  std::unique_ptr<FileBytes> Bytes;
  std::string_view Rest;
};

}  // namespace

std::unique_ptr<FileBytes> BytesOf(std::string text) {
  return std::make_unique<StringBytes>(std::move(text));
}

std::unique_ptr<FileBytes> FileSystem::ReadBytes(const std::string& path) {
  std::optional<std::string> text = ReadFile(path);
  if (!text) return nullptr;
  return BytesOf(std::move(*text));
}

std::unique_ptr<FileReader> FileSystem::OpenReader(const std::string& path) {
  std::unique_ptr<FileBytes> bytes = ReadBytes(path);
  if (!bytes) return nullptr;
  return std::make_unique<WholeFileReader>(std::move(bytes));
}

bool FileSystem::Exchange(const std::string&, const std::string&) { return false; }

std::unique_ptr<OutputFile> FileSystem::Recreate(const std::string& path) { return Create(path); }

std::string TemporaryNameFor(const std::string& path) { return path + ".tmp~"; }

bool WriteTemporaryFile(FileSystem& fs, const std::string& path, std::string_view contents) {
  const std::string temporary = TemporaryNameFor(path);
  std::unique_ptr<OutputFile> file = fs.Create(temporary);
  if (!file) return false;
  bool written = file->Write(contents);
  bool closed = file->Close();
  if (written && closed) return true;
  fs.Remove(temporary);
  return false;
}

bool CommitTemporaryFile(FileSystem& fs, const std::string& path) {
  const std::string temporary = TemporaryNameFor(path);
  if (fs.Rename(temporary, path)) return true;
  fs.Remove(temporary);
  return false;
}

bool ReplaceFile(FileSystem& fs, const std::string& path, std::string_view contents) {
  return WriteTemporaryFile(fs, path, contents) && CommitTemporaryFile(fs, path);
}
