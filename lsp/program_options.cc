#include "lsp/program_options.h"

#include "compiler/driver/command_line.h"
#include "ide/command_lines.h"
#include "ide/config_file.h"
#include "ide/config_keys.h"
#include "ide/ide_state.h"
#include "platform/file_system.h"

namespace {

std::string FolderOfPath(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Where a path of the IDE's files lies on this machine: a drive-letter path
// beside the INI under its file name, a relative one from the INI's folder.
std::string LocalPath(const std::string& ini_folder, std::string_view path) {
  if (HasDriveLetter(path) || path.find('\\') != std::string_view::npos) {
    std::size_t slash = path.find_last_of("\\/");
    return ini_folder + std::string(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
  }
  if (!path.empty() && path[0] == '/') return std::string(path);
  return ini_folder + std::string(path);
}

std::string Words(std::initializer_list<std::string> words) {
  std::string out;
  for (const std::string& w : words)
    if (!w.empty()) out += (out.empty() ? "" : " ") + w;
  return out;
}

}  // namespace

std::optional<std::string> OptionWordsOfSettings(const nlohmann::json& given, std::string& problem) {
  const nlohmann::json& settings = given.is_object() && given.contains("tavro") ? given["tavro"] : given;
  if (!settings.is_object()) return std::nullopt;
  if (auto it = settings.find("options"); it != settings.end()) {
    if (it->is_string()) return it->get<std::string>();
    problem = "\"options\" must be a string such as \"/K64 /E\"";
    return std::nullopt;
  }
  std::string model, terminal;
  auto flag = [&](const char* key, const char* word) -> std::string {
    auto it = settings.find(key);
    return it != settings.end() && it->is_boolean() && it->get<bool>() ? word : "";
  };
  if (auto it = settings.find("model"); it != settings.end()) {
    if (!it->is_number_integer()) {
      problem = "\"model\" must be 32, 64 or 256";
      return std::nullopt;
    }
    model = "/K" + std::to_string(it->get<long long>());
  }
  if (auto it = settings.find("terminalLength"); it != settings.end() && it->is_number_integer())
    terminal = "/T" + std::to_string(it->get<long long>());
  std::string words =
      Words({model, flag("entryPointTable", "/E"), flag("xMemory", "/X"), terminal, flag("zrv", "/ZRV")});
  if (words.empty() && !settings.contains("model") && !settings.contains("entryPointTable") &&
      !settings.contains("xMemory") && !settings.contains("zrv") && !settings.contains("terminalLength"))
    return std::nullopt;
  return words;
}

std::optional<std::string> OptionWordsOfIde(FileSystem& fs, const std::string& ini,
                                            const std::string& program, std::string& log) {
  std::optional<std::string> ini_text = fs.ReadFile(ini);
  if (!ini_text) return std::nullopt;
  const std::string folder = FolderOfPath(ini);
  std::optional<std::string> setup_name = FindConfigValue(*ini_text, config_key::kSetup);
  if (!setup_name) return std::nullopt;
  const std::string setup = LocalPath(folder, *setup_name);
  std::optional<std::string> setup_text = fs.ReadFile(setup);
  if (!setup_text) {
    log = ini + ": setup file " + *setup_name + " not found as " + setup + ", ignored";
    return std::nullopt;
  }
  std::optional<std::string> named = FindConfigValue(*setup_text, config_key::kProgram);
  if (!named || !SameIgnoringCase(LocalPath(folder, *named), program)) return std::nullopt;
  std::optional<std::string> logic = FindConfigValue(*setup_text, config_key::kLogic);
  std::optional<std::string> options =
      logic ? FindConfigValue(*ini_text, *logic + std::string(config_key::kOptionsSuffix)) : std::nullopt;
  if (!options) {
    log = ini + ": no options for the logic type of " + setup;
    return std::string();
  }
  std::string words;
  for (const char* prefix : {"/K", "/E", "/X", "/T", "/Z"}) words += PickOption(*options, prefix);
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

std::optional<CompileOptions> ParseOptionWords(const std::string& words, std::string& problem) {
  ParsedCommandLine parsed = ParseCommandLine(words + " PROGRAM", true);
  if (parsed.UsageError || parsed.Options.ProgramName != "PROGRAM") {
    problem = "options \"" + words + "\" are not those of compile";
    return std::nullopt;
  }
  return parsed.Options;
}
