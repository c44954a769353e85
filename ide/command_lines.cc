#include "ide/command_lines.h"

#include <cctype>

#include "ide/config_keys.h"

namespace ck = config_key;

std::string StripExtension(std::string_view path) {
  for (std::size_t i = path.size(); i-- > 1;)
    if (path[i] == '.') return std::string(path.substr(0, i));
  return {};
}

std::string FolderOf(std::string_view path) {
  for (std::size_t i = path.size(); i-- > 2;)
    if (path[i] == '\\') return std::string(path.substr(0, i + 1));
  return std::string(path.substr(0, 2));
}

std::string QuotedWord(std::string_view path) {
  std::string word(path);
  bool quoted = !path.empty() && path.front() == '"';
  if (!quoted && path.find(' ') != std::string_view::npos) word.insert(0, 1, '"').push_back('"');
  return word;
}

std::string UnquotedPath(std::string_view value) {
  bool enclosed = value.size() >= 2 && value.front() == '"' && value.back() == '"' &&
                  value.substr(1, value.size() - 2).find('"') == std::string_view::npos;
  return std::string(enclosed ? value.substr(1, value.size() - 2) : value);
}

bool IsBatchFile(std::string_view path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.size() - dot != 4) return false;
  std::string extension;
  for (char c : path.substr(dot + 1))
    extension += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension == "BAT" || extension == "CMD";
}

bool ErrorListFailed(std::string_view error_list) {
  std::size_t n = error_list.size();
  return n < 6 || error_list[n - 6] != ' ' || error_list[n - 5] != '0';
}

namespace {

// What every program on the serial line gets: " /P" + the port digit (the
// last character of PORT) + " " + the "/B" option word.
std::string PortAndBaud(ToolValues& v) {
  std::string port = v.Setup(ck::kPort);
  std::string port_digit = port.empty() ? "" : port.substr(port.size() - 1);
  return " /P" + port_digit + " " + v.Option("/B");
}

// A path value of the setup file, as the path it means.
std::string SetupPath(ToolValues& v, std::string_view key) { return UnquotedPath(v.Setup(key)); }

// P, the program's path without its extension, as one word.
std::string ProgramName(ToolValues& v) { return QuotedWord(StripExtension(SetupPath(v, ck::kProgram))); }

// A program started by its bare name; the IDE waits for it to end.
ToolStart Bare(std::string name, std::string tail) {
  ToolStart start;
  start.CommandLine = name + tail;
  start.Program = std::move(name);
  start.Wait = true;
  return start;
}

ToolStart Compile(ToolValues& v) {
  std::string program = SetupPath(v, ck::kProgram);
  std::string options;
  for (std::string_view prefix : {"/K", "/E", "/X", "/T", "/Z"}) options += v.Option(prefix);
  std::string program_name = StripExtension(program);
  ToolStart start = Bare("COMPILE", " " + options + QuotedWord(program_name));
  start.WorkingFolder = FolderOf(program);
  if (!program_name.empty()) start.ErrorList = program_name + ".ERR";
  return start;
}

// The values are read one statement at a time, from left to right, so that
// the boxes for missing items come in the order of the command line (the
// operands of one + expression may be evaluated in any order).
ToolStart WithPassword(std::string name, ToolValues& v) {
  std::string tail = PortAndBaud(v);
  tail += v.Option("/K");
  tail += "/W" + v.Setup(ck::kPassword) + " ";
  tail += ProgramName(v);
  return Bare(std::move(name), tail);
}

ToolStart WithMemory(std::string name, ToolValues& v) {
  std::string tail = PortAndBaud(v);
  tail += v.Option("/X");
  tail += "/SH" + v.Setup(ck::kStartH);
  tail += " /EH" + v.Setup(ck::kEndH);
  tail += " /SX" + v.Setup(ck::kStartX);
  tail += " /EX" + v.Setup(ck::kEndX) + " ";
  tail += ProgramName(v);
  return Bare(std::move(name), tail);
}

// A program at a path of the setup file, named in boxes as the value is
// written; the IDE does not wait for it.
ToolStart Configured(std::string path, std::string tail) {
  ToolStart start;
  start.CommandLine = QuotedWord(UnquotedPath(path)) + tail;
  start.Program = std::move(path);
  start.Wait = false;
  return start;
}

ToolStart User(std::string_view key, ToolValues& v) {
  std::string path = v.Setup(key);
  ToolStart start = Configured(path, "");
  start.WorkingFolder = FolderOf(UnquotedPath(path));
  return start;
}

}  // namespace

ToolStart BuildToolStart(Tool tool, ToolValues& v, const std::string& ide_folder) {
  switch (tool) {
    case Tool::kEdit: {
      std::string editor = v.Setup(ck::kEditor);
      std::string tail = " ";
      tail += QuotedWord(SetupPath(v, ck::kProgram));
      return Configured(editor, tail);
    }
    case Tool::kCompile: return Compile(v);
    case Tool::kDownload: {
      std::string tail = PortAndBaud(v);
      tail += v.Option("/K");
      tail += ProgramName(v);
      return Bare("DOWNLOAD", tail);
    }
    case Tool::kRun: return Bare("RUN", PortAndBaud(v));
    case Tool::kStop: return Bare("STOP", PortAndBaud(v));
    case Tool::kMonitor: {
      std::string monitor = v.Setup(ck::kMonitor);
      std::string tail = PortAndBaud(v);
      tail += ProgramName(v);
      ToolStart start = Configured(monitor, tail);
      start.WorkingFolder = ide_folder.substr(0, ide_folder.empty() ? 0 : ide_folder.size() - 1);
      return start;
    }
    case Tool::kUpload: return WithPassword("UPLOAD", v);
    case Tool::kCompare: return WithPassword("COMPARE", v);
    case Tool::kBackup: return WithMemory("BACKUP", v);
    case Tool::kRestore: return WithMemory("RESTORE", v);
    case Tool::kTimeSync: return Bare("TIMESYNC", PortAndBaud(v));
    case Tool::kStopping: return Bare("STOPPING", PortAndBaud(v));
    case Tool::kUser1: return User(ck::kUser1, v);
    case Tool::kUser2: return User(ck::kUser2, v);
  }
  return {};
}
