#include "platform/file_system.h"

namespace {

class StringBytes : public FileBytes {
 public:
  explicit StringBytes(std::string text) : Text(std::move(text)) {}
  std::string_view Bytes() const override { return Text; }

 private:
  std::string Text;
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
