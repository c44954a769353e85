#include "ide/config_file.h"

namespace {

constexpr char kReadCaption[] = "Configuration read";
constexpr char kWriteCaption[] = "Configuration write";

std::optional<std::string> ReadIfExists(FileSystem& fs, const std::string& path) {
  return fs.Exists(path) ? fs.ReadFile(path) : std::nullopt;
}

}  // namespace

bool ConfigLineReader::Next(std::string_view& line) {
  if (rest_.empty()) return false;
  std::size_t end = rest_.find('\n');
  if (end == std::string_view::npos) {
    line = rest_;
    rest_ = {};
  } else {
    line = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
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

std::string ReadConfigItem(FileSystem& fs, IdeUi& ui, const std::string& file,
                           std::string_view key) {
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
                     std::string_view value) {
  std::optional<std::string> text = ReadIfExists(fs, file);
  if (!text) {
    ui.ShowStop(kWriteCaption, "File " + file + " not found");
    return false;
  }
  std::string rewritten;
  switch (ReplaceConfigValue(*text, key, value, rewritten)) {
    case ConfigEdit::kReplaced:
      if (ReplaceFile(fs, file, rewritten)) return true;
      ui.ShowStop(kWriteCaption, "File " + file + " could not be written");
      return false;
    case ConfigEdit::kKeyMissing:
      ui.ShowStop(kWriteCaption, "Item " + std::string(key) + " not found");
      return false;
    case ConfigEdit::kTooManyLines:
      ui.ShowStop(kWriteCaption, "File " + file + " has more than " +
                                     std::to_string(kMaxConfigLines) +
                                     " lines and was not changed");
      return false;
    case ConfigEdit::kLineTooLong:
      ui.ShowStop(kWriteCaption, "File " + file + " has a line of more than " +
                                     std::to_string(kMaxConfigLineLength) +
                                     " characters and was not changed");
      return false;
    case ConfigEdit::kItemTooLong:
      ui.ShowStop(kWriteCaption, "Item " + std::string(key) + " would be longer than " +
                                     std::to_string(kMaxConfigLineLength) + " characters; file " +
                                     file + " was not changed");
      return false;
  }
  return false;
}

bool CopyConfigFile(FileSystem& fs, IdeUi& ui, const std::string& from, const std::string& to) {
  std::optional<std::string> text = ReadIfExists(fs, from);
  if (!text) {
    ui.ShowStop("Error", "File " + from + " not found");
    return false;
  }
  if (ReplaceFile(fs, to, *text)) return true;
  ui.ShowStop("Error", "File " + to + " could not be written");
  return false;
}
