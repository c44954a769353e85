#pragma once
// Files as the programs use them: whole reads or reads in pieces, streamed
// writes, and the
// atomic replace (write a temporary file beside the target, then rename) that
// every output and configuration file goes through. Everything is behind an
// interface so that tests can substitute files in memory or inject failures.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual bool Write(std::string_view bytes) = 0;
  // Flushes and closes; false if anything written was lost.
  virtual bool Close() = 0;
};

// A whole file held for reading: its bytes stay valid while the object lives.
class FileBytes {
 public:
  virtual ~FileBytes() = default;
  virtual std::string_view Bytes() const = 0;
};

// A file read from its start to its end in pieces.
class FileReader {
 public:
  virtual ~FileReader() = default;
  // Up to `size` bytes into `into`: how many, 0 at the end of the file;
  // nullopt when reading failed.
  virtual std::optional<size_t> Read(char* into, size_t size) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Reads the whole file; nullopt if it cannot be opened or read.
  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
  // The same bytes as ReadFile, for a caller that only reads them. Null
  // where ReadFile gives nullopt. Every platform gives ReadFile's copy: a
  // mapped file that another program cuts short (an editor saving in place)
  // would end the reader with a bus error instead of a message.
  virtual std::unique_ptr<FileBytes> ReadBytes(const std::string& path);
  // The same bytes in pieces, for a caller that needs only one piece at a
  // time: a file read so into a buffer that is reused costs no fresh memory
  // for its length. Null where ReadFile gives nullopt. The default reads
  // the file whole through ReadBytes and hands that out.
  virtual std::unique_ptr<FileReader> OpenReader(const std::string& path);
  // Creates (truncates) a file for writing; null on failure.
  virtual std::unique_ptr<OutputFile> Create(const std::string& path) = 0;
  // Create for a file that is written again from its start, in place. Where
  // `path` is a plain file that a new one can stand in for (one name, no
  // extended attributes, the owner, group and permissions a new file gets),
  // a new file takes its name in one step and the old one is removed, as if
  // it had been cut to nothing: on ext4 cutting a file frees its blocks at
  // once and makes its close start write-back, about 0.3 ms. Otherwise, and
  // on every failure of that way, it is Create.
  virtual std::unique_ptr<OutputFile> Recreate(const std::string& path);
  // Renames over an existing target.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // Swaps the names of two existing files in one step, so that each name
  // always holds a whole file. Unlike a rename over a file, it starts no
  // write-back of the new file (ext4 does that inside such a rename). False,
  // with nothing changed, where either is missing or no regular file or the
  // file system cannot swap names: then a caller renames instead.
  virtual bool Exchange(const std::string& a, const std::string& b);
  virtual bool Remove(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  // True when `path` is marked read-only: the read-only attribute, on POSIX
  // no write permission bit at all. Judged by the mark, never by trying to
  // write, so that it holds for root too; false when `path` does not exist.
  virtual bool IsReadOnly(const std::string& path) = 0;
  // The name under which `path` exists: `path` itself, or on POSIX a name in
  // the same folder that differs only in letter case. nullopt if none.
  virtual std::optional<std::string> Locate(const std::string& path) = 0;
};

// FileBytes that hold their own copy.
std::unique_ptr<FileBytes> BytesOf(std::string text);

// The real file system of this platform.
FileSystem& RealFileSystem();

// Writes `contents` to `path` through a temporary file in the same folder and
// a rename, so that `path` is either as before or completely new. On failure
// the temporary file is removed and false returned.
bool ReplaceFile(FileSystem& fs, const std::string& path, std::string_view contents);

// The two halves of ReplaceFile, for a caller that must write several files
// before it replaces any: WriteTemporaryFile leaves `contents` complete under
// the temporary name of `path` (or nothing, on failure); CommitTemporaryFile
// renames it over `path` (removing it, on failure).
bool WriteTemporaryFile(FileSystem& fs, const std::string& path, std::string_view contents);
bool CommitTemporaryFile(FileSystem& fs, const std::string& path);

// The temporary name used by ReplaceFile for `path`.
std::string TemporaryNameFor(const std::string& path);
