#include <windows.h>

#include "platform/file_system.h"

namespace {

class Win32OutputFile : public OutputFile {
 public:
  explicit Win32OutputFile(HANDLE h) : Handle(h) {}
  ~Win32OutputFile() override {
    if (Handle != INVALID_HANDLE_VALUE) CloseHandle(Handle);
  }
  bool Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD chunk = bytes.size() > 0x100000 ? 0x100000 : static_cast<DWORD>(bytes.size());
      DWORD written = 0;
      if (!WriteFile(Handle, bytes.data(), chunk, &written, nullptr) || written == 0) {
        Failed = true;
        return false;
      }
      bytes.remove_prefix(written);
    }
    return true;
  }
  bool Close() override {
    HANDLE h = Handle;
    Handle = INVALID_HANDLE_VALUE;
    return CloseHandle(h) && !Failed;
  }

 private:
  HANDLE Handle;
  bool Failed = false;
};

class Win32FileSystem : public FileSystem {
 public:
  std::optional<std::string> ReadFile(const std::string& path) override {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    // Only disk files: a device name must never make a program wait for input.
    if (GetFileType(h) != FILE_TYPE_DISK) {
      CloseHandle(h);
      return std::nullopt;
    }
    std::string data;
    char buffer[65536];
    for (;;) {
      DWORD got = 0;
      if (!::ReadFile(h, buffer, sizeof buffer, &got, nullptr)) {
        CloseHandle(h);
        return std::nullopt;
      }
      if (got == 0) break;
      data.append(buffer, got);
    }
    CloseHandle(h);
    return data;
  }
  std::unique_ptr<OutputFile> Create(const std::string& path) override {
    HANDLE h =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32OutputFile>(h);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }
  bool Remove(const std::string& path) override { return DeleteFileA(path.c_str()); }
  bool Exists(const std::string& path) override {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  bool IsReadOnly(const std::string& path) override {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  }
  // Windows file names are not case-sensitive already.
  std::optional<std::string> Locate(const std::string& path) override {
    if (Exists(path)) return path;
    return std::nullopt;
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static Win32FileSystem fs;
  return fs;
}
