#pragma once
// The command line of every program the main and utility windows start,
// built from values read afresh at each click.
#include <optional>
#include <string>
#include <string_view>

// One program start: `Program` is the bare tool name or the configured path
// as the setup file holds it (the name the user is shown), `CommandLine`
// the whole line it receives.
struct ToolStart {
  std::string Program;
  std::string CommandLine;
  std::optional<std::string> WorkingFolder;  // made current first; none: unchanged
  bool Wait = false;
  std::string ErrorList;  // COMPILE only: the error list P + ".ERR" it writes
};

// Where a tool's values come from: the setup file and LogicOption.
class ToolValues {
 public:
  virtual ~ToolValues() = default;
  virtual std::string Setup(std::string_view key) = 0;
  virtual std::string Option(std::string_view prefix) = 0;
};

enum class Tool {
  kEdit,
  kCompile,
  kDownload,
  kRun,
  kStop,
  kMonitor,
  kUpload,
  kCompare,
  kBackup,
  kRestore,
  kTimeSync,
  kStopping,
  kUser1,
  kUser2,
};

// The start of `tool`; `ide_folder` is IdeFolder (the monitor runs there).
ToolStart BuildToolStart(Tool tool, ToolValues& values, const std::string& ide_folder);

// The path without its extension: everything before the last "." at the
// second character or later; empty text when there is none.
std::string StripExtension(std::string_view path);

// The path up to and including its last "\" at the third character or later;
// without one, the first two characters (the drive).
std::string FolderOf(std::string_view path);

// A path as one word of a command line (the Windows argument convention):
// quoted when it holds a blank and is not already in quotes, so that the rest
// of the path is not taken for further words. Without a blank it is the path
// as it is.
std::string QuotedWord(std::string_view path);

// The path that a path value of the setup file (PROGRAM, EDITOR, MONITOR,
// USER_1, USER_2) means wherever the IDE uses it: a value wholly enclosed in
// double quotes (one at each end, none between) means the path inside them,
// as users wrote paths with blanks; any other value is the path as written.
std::string UnquotedPath(std::string_view value);

// True for a .BAT or .CMD file (any letter case): such a file would be run by
// the command interpreter, which reads "&" and "%" in its command line.
bool IsBatchFile(std::string_view path);

// True unless the error list `error_list` ends in the clean statistics tail:
// a blank and "0" at 6 and 5 bytes before its end.
bool ErrorListFailed(std::string_view error_list);
