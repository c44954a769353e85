#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/file_system.h"

namespace {

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : Fd(fd) {}
  ~PosixOutputFile() override {
    if (Fd >= 0) ::close(Fd);
  }
  bool Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t n = ::write(Fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Failed = true, false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  bool Close() override {
    int fd = Fd;
    Fd = -1;
    return ::close(fd) == 0 && !Failed;
  }

 private:
  int Fd;
  bool Failed = false;
};

class PosixFileReader : public FileReader {
 public:
  explicit PosixFileReader(int fd) : Fd(fd) {}
  ~PosixFileReader() override { ::close(Fd); }
  std::optional<size_t> Read(char* into, size_t size) override {
    for (;;) {
      const ssize_t n = ::read(Fd, into, size);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) return std::nullopt;
    }
  }

 private:
  int Fd;
};

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class PosixFileSystem : public FileSystem {
 public:
  std::optional<std::string> ReadFile(const std::string& path) override {
    // Only regular files: a name that points at a device or a pipe must never
    // make a program wait for input.
    if (!IsRegularFile(path)) return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    // Read straight into the text, sized once from the file (and one byte
    // more, to see its end): growing by doubling touches every page of each
    // larger copy, and a buffer between them touches its own pages too.
    struct stat info;
    std::string data(
        ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : 4096, '\0');
    size_t have = 0;
    for (;;) {
      if (have == data.size()) data.resize(2 * data.size());  // it grew meanwhile
      ssize_t n = ::read(fd, data.data() + have, data.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ::close(fd);
        return std::nullopt;
      }
      if (n == 0) break;
      have += static_cast<size_t>(n);
    }
    ::close(fd);
    data.resize(have);
    return data;
  }
  std::unique_ptr<FileReader> OpenReader(const std::string& path) override {
    if (!IsRegularFile(path)) return nullptr;  // as ReadFile
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixFileReader>(fd);
  }
  std::unique_ptr<OutputFile> Create(const std::string& path) override {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixOutputFile>(fd);
  }
  std::unique_ptr<OutputFile> Recreate(const std::string& path) override {
    struct stat old {};
    if (::lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || old.st_nlink != 1 ||
        ::llistxattr(path.c_str(), nullptr, 0) != 0)
      return Create(path);
    const std::string fresh = TemporaryNameFor(path);
    int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Create(path);
    struct stat made {};
    if (::fstat(fd, &made) != 0 || made.st_dev != old.st_dev || made.st_uid != old.st_uid ||
        made.st_gid != old.st_gid || (made.st_mode & 07777) != (old.st_mode & 07777) ||
        ::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
      ::close(fd);
      ::unlink(fresh.c_str());
      return Create(path);
    }
    ::unlink(fresh.c_str());  // the old file
    return std::make_unique<PosixOutputFile>(fd);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0;
  }
  bool Exchange(const std::string& a, const std::string& b) override {
    // Only two files: a folder or a link swapped in would stay under the
    // other name, where a rename would have refused or replaced it.
    struct stat first {
    }, second{};
    if (::lstat(a.c_str(), &first) != 0 || ::lstat(b.c_str(), &second) != 0 || !S_ISREG(first.st_mode) ||
        !S_ISREG(second.st_mode))
      return false;
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
  }
  bool Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }
  bool Exists(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  }
  bool IsReadOnly(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  }
  std::optional<std::string> Locate(const std::string& path) override {
    if (Exists(path)) return path;
    // Sources written on Windows name their files in capitals; look for the
    // same name in another letter case in the same folder.
    std::string::size_type slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (folder.empty()) folder = "/";
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* entry = ::readdir(dir)) {
      if (strcasecmp(entry->d_name, leaf.c_str()) == 0) {
        found = slash == std::string::npos ? std::string(entry->d_name)
                                           : path.substr(0, slash + 1) + entry->d_name;
        break;
      }
    }
    ::closedir(dir);
    return found;
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fs;
  return fs;
}
