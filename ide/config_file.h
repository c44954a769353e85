#pragma once
// The KEY=VALUE line format of TAVROW32.INI and the setup files.
//
// A line starting with "[" is a heading and never holds an item; a line
// without "=" holds none either. Otherwise the key is everything before the
// first "=" and the value everything after it, untrimmed, keys compared
// exactly. Only the first line with a key counts. The writer keeps every
// other line as it is and ends each line with CR LF.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ide/ide_ui.h"
#include "platform/file_system.h"

// Limits of a file that WriteConfigItem rewrites; a larger file is refused
// and left as it is.
inline constexpr std::size_t kMaxConfigLines = 1000;
inline constexpr std::size_t kMaxConfigLineLength = 299;

// Hands out the lines of a text one by one: LF ends a line and a CR before it
// is dropped; a last line without LF still counts.
class ConfigLineReader {
 public:
  explicit ConfigLineReader(std::string_view text) : Rest(text) {}
  bool Next(std::string_view& line);

 private:
  std::string_view Rest;
};

// The value of `line` when it holds an item with exactly `key`.
std::optional<std::string_view> ItemValue(std::string_view line, std::string_view key);

// The value of the first item with `key` in `text`.
std::optional<std::string> FindConfigValue(std::string_view text, std::string_view key);

// What became of the write of one item. ReplaceConfigValue gives kReplaced or
// one of the last four; EditConfigFile any of them. Anything but kReplaced
// leaves the file as it was.
enum class ConfigEdit {
  kReplaced,
  kFileMissing,
  kNotWritten,  // marked read-only, or the write itself failed
  kKeyMissing,
  kTooManyLines,
  kLineTooLong,
  kItemTooLong,
};

// The message box caption of every failed item write.
inline constexpr char kConfigWriteCaption[] = "Configuration write";

// Rewrites `text` with the first item of `key` set to `value`, every line
// ended by CR LF, into `out`. Anything but kReplaced leaves `out` alone.
ConfigEdit ReplaceConfigValue(std::string_view text, std::string_view key, std::string_view value,
                              std::string& out);

// Replaces the first item of `key` in `file` atomically, without a word to
// the user. A file marked read-only is never written.
ConfigEdit EditConfigFile(FileSystem& fs, const std::string& file, std::string_view key,
                          std::string_view value);

// The text of the box for a failed edit, naming the file as `shown_file`.
std::string ConfigEditMessage(ConfigEdit edit, const std::string& shown_file, std::string_view key);

// The value of the first item with `key` in `file`; empty text after a
// message box ("Configuration read") when the file or the key is missing.
std::string ReadConfigItem(FileSystem& fs, IdeUi& ui, const std::string& file, std::string_view key);

// Item writes to one file that belong to one occasion, such as the IDE's
// opening or its close: a refusal of the whole file (read-only, over the
// limits, a failed write) is shown for the first of them only, since every
// item meets it alike. "File ... not found" and "Item ... not found" stay
// one box per item.
struct WriteOccasion {
  bool FileRefused = false;
};

// EditConfigFile with a message box ("Configuration write") for a missing
// file or key, a file over the limits, a read-only file and a failed write,
// unless `occasion` has shown that refusal of the file already; false then.
bool WriteConfigItem(FileSystem& fs, IdeUi& ui, const std::string& file, std::string_view key,
                     std::string_view value, WriteOccasion* occasion = nullptr);

// Copies `from` over `to` atomically; a message box ("Error") and false on
// failure, also when `to` is marked read-only.
bool CopyConfigFile(FileSystem& fs, IdeUi& ui, const std::string& from, const std::string& to);
