#pragma once
// The command line of every program the main and utility windows start,
// built from values read afresh at each click.
#include <optional>
#include <string>
#include <string_view>

// One program start: `program` is the bare tool name or the configured path
// that names the program file, `command_line` the whole line it receives.
struct ToolStart {
  std::string program;
  std::string command_line;
  std::optional<std::string> working_folder;  // made current first; none: unchanged
  bool wait = false;
};

// Where a tool's values come from: the setup file and LogicOption.
class ToolValues {
 public:
  virtual ~ToolValues() = default;
  virtual std::string Setup(std::string_view key) = 0;
  virtual std::string Option(std::string_view prefix) = 0;
};

enum class Tool {
  kEdit, kCompile, kDownload, kRun, kStop, kMonitor,
  kUpload, kCompare, kBackup, kRestore, kTimeSync, kStopping, kUser1, kUser2,
};

// The start of `tool`; `ide_folder` is IdeFolder (the monitor runs there).
ToolStart BuildToolStart(Tool tool, ToolValues& values, const std::string& ide_folder);

// The path without its extension: everything before the last "." at the
// second character or later; empty text when there is none.
std::string StripExtension(std::string_view path);

// The path up to and including its last "\" at the third character or later;
// without one, the first two characters (the drive).
std::string FolderOf(std::string_view path);

// A configured program path as the first word of its command line: quoted
// when it holds a blank, so that the rest of the path is not taken for
// arguments.
std::string ProgramWord(std::string_view path);

// True unless the error list `error_list` ends in the clean statistics tail:
// a blank and "0" at 6 and 5 bytes before its end.
bool ErrorListFailed(std::string_view error_list);
