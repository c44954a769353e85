#include "platform/file_system.h"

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
