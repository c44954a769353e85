#include "ide/config_file.h"

namespace {

constexpr char kReadCaption[] = "Configuration read";

std::optional<std::string> ReadIfExists(FileSystem& fs, const std::string& path) {
  return fs.Exists(path) ? fs.ReadFile(path) : std::nullopt;
}

// The write through a temporary file and a rename would replace a read-only
// file without a word (the rename only needs the folder to be writable), so
// the mark is looked at first.
bool ReplaceConfigFile(FileSystem& fs, const std::string& path, std::string_view contents) {
  return !fs.IsReadOnly(path) && ReplaceFile(fs, path, contents);
}

}  // namespace

bool ConfigLineReader::Next(std::string_view& line) {
  if (Rest.empty()) return false;
  std::size_t end = Rest.find('\n');
  if (end == std::string_view::npos) {
    line = Rest;
    Rest = {};
  } else {
    line = Rest.substr(0, end);
    Rest.remove_prefix(end + 1);
  }
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

std::optional<std::string_view> ItemValue(std::string_view line, std::string_view key) {
  if (!line.empty() && line.front() == '[') return std::nullopt;
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || line.substr(0, equals) != key) return std::nullopt;
  return line.substr(equals + 1);
}

std::optional<std::string> FindConfigValue(std::string_view text, std::string_view key) {
  ConfigLineReader reader(text);
  std::string_view line;
  while (reader.Next(line))
    if (auto value = ItemValue(line, key)) return std::string(*value);
  return std::nullopt;
}

ConfigEdit ReplaceConfigValue(std::string_view text, std::string_view key, std::string_view value,
                              std::string& out) {
  // Check the whole file before anything is built: a refused file must stay
  // exactly as it is.
  std::size_t lines = 0;
  bool found = false;
  ConfigLineReader reader(text);
  std::string_view line;
  while (reader.Next(line)) {
    if (++lines > kMaxConfigLines) return ConfigEdit::kTooManyLines;
    if (line.size() > kMaxConfigLineLength) return ConfigEdit::kLineTooLong;
    if (!found && ItemValue(line, key)) found = true;
  }
  if (!found) return ConfigEdit::kKeyMissing;
  if (key.size() + 1 + value.size() > kMaxConfigLineLength) return ConfigEdit::kItemTooLong;

  std::string result;
  result.reserve(text.size() + value.size() + 2 * lines);
  bool replaced = false;
  ConfigLineReader again(text);
  while (again.Next(line)) {
    if (!replaced && ItemValue(line, key)) {
      result.append(key).append("=").append(value);
      replaced = true;
    } else {
      result.append(line);
    }
    result.append("\r\n");
  }
  out = std::move(result);
  return ConfigEdit::kReplaced;
}

ConfigEdit EditConfigFile(FileSystem& fs, const std::string& file, std::string_view key,
                          std::string_view value) {
  std::optional<std::string> text = ReadIfExists(fs, file);
  if (!text) return ConfigEdit::kFileMissing;
  std::string rewritten;
  ConfigEdit edit = ReplaceConfigValue(*text, key, value, rewritten);
  if (edit != ConfigEdit::kReplaced) return edit;
  return ReplaceConfigFile(fs, file, rewritten) ? ConfigEdit::kReplaced : ConfigEdit::kNotWritten;
}

std::string ConfigEditMessage(ConfigEdit edit, const std::string& shown_file, std::string_view key) {
  const std::string item(key);
  switch (edit) {
    case ConfigEdit::kReplaced: return {};
    case ConfigEdit::kFileMissing: return "File " + shown_file + " not found";
    case ConfigEdit::kNotWritten: return "File " + shown_file + " could not be written";
    case ConfigEdit::kKeyMissing: return "Item " + item + " not found";
    case ConfigEdit::kTooManyLines:
      return "File " + shown_file + " has more than " + std::to_string(kMaxConfigLines) +
             " lines and was not changed";
    case ConfigEdit::kLineTooLong:
      return "File " + shown_file + " has a line of more than " + std::to_string(kMaxConfigLineLength) +
             " characters and was not changed";
    case ConfigEdit::kItemTooLong:
      return "Item " + item + " would be longer than " + std::to_string(kMaxConfigLineLength) +
             " characters; file " + shown_file + " was not changed";
  }
  return {};
}

std::string ReadConfigItem(FileSystem& fs, IdeUi& ui, const std::string& file, std::string_view key) {
  std::optional<std::string> text = ReadIfExists(fs, file);
  if (!text) {
    ui.ShowStop(kReadCaption, "File " + file + " not found");
    return {};
  }
  if (auto value = FindConfigValue(*text, key)) return *value;
  ui.ShowStop(kReadCaption, "Item " + std::string(key) + " not found");
  return {};
}

bool WriteConfigItem(FileSystem& fs, IdeUi& ui, const std::string& file, std::string_view key,
                     std::string_view value, WriteOccasion* occasion) {
  ConfigEdit edit = EditConfigFile(fs, file, key, value);
  if (edit == ConfigEdit::kReplaced) return true;
  bool whole_file = edit == ConfigEdit::kNotWritten || edit == ConfigEdit::kTooManyLines ||
                    edit == ConfigEdit::kLineTooLong;
  bool shown = occasion && whole_file && occasion->FileRefused;
  if (occasion && whole_file) occasion->FileRefused = true;
  if (!shown) ui.ShowStop(kConfigWriteCaption, ConfigEditMessage(edit, file, key));
  return false;
}

bool CopyConfigFile(FileSystem& fs, IdeUi& ui, const std::string& from, const std::string& to) {
  std::optional<std::string> text = ReadIfExists(fs, from);
  if (!text) {
    ui.ShowStop("Error", "File " + from + " not found");
    return false;
  }
  if (ReplaceConfigFile(fs, to, *text)) return true;
  ui.ShowStop("Error", "File " + to + " could not be written");
  return false;
}
