#pragma once
// The setup window apart from drawing: the working copy TEMP.SET that takes
// every edit, the window's contents, the choosers, LOAD, SAVE AS and OK.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ide/ide_state.h"

// A path shortened for display: up to 60 characters as it is, a longer one
// with its middle folders replaced by "...".
std::string ShortenPath(std::string_view path);

// What FillSetupWindow puts into the window.
struct SetupView {
  std::string Caption;
  std::vector<std::string> LogicTypes;                 // in "LOGIC_" 1 .. n order
  int LogicSelected = -1;                              // -1: none
  int PortSelected = -1;                               // 0 .. 7 for COM1 .. COM8, -1: none
  std::string Program, Editor, Monitor, User1, User2;  // shortened
  std::string Password, StartH, EndH, StartX, EndX;
};

// The buttons that choose a program path.
enum class PathButton { kProgram, kEditor, kMonitor, kUser1, kUser2 };

// The key a path button sets and its chooser.
struct PathChooser {
  PathButton Button;
  std::string_view Key;
  const char* Title;
  const char* Filter;
  const char* DefaultExtension;
};
const PathChooser& ChooserFor(PathButton button);

// The serial port list: "COM1" .. "COM8".
inline constexpr int kPortCount = 8;
std::string PortName(int index);

// The most logic types the list takes; LOGIC_TOT is capped there.
inline constexpr int kMaxLogicTypes = 1000;

// Invariant: the working copy exists from construction until Close, which
// the destructor calls when the window did not.
class SetupSession {
 public:
  explicit SetupSession(Ide& ide);
  ~SetupSession();
  SetupSession(const SetupSession&) = delete;
  SetupSession& operator=(const SetupSession&) = delete;

  SetupView Fill();
  // A list or edit box reported a change or a focus change: its content
  // goes into the working copy. Content the window has already shown or
  // written for the key is not written again, so that a message box about
  // the write, which moves the focus, cannot set off another write.
  void Edit(std::string_view key, std::string_view value);
  // Opens the chooser; the new shortened text when a file was picked.
  std::optional<std::string> ChoosePath(PathButton button);
  // True when the setup file changed and the window must be filled again.
  bool Load();
  bool SaveAs();
  // Commits the edits; true when the window may close.
  bool Ok();
  // Deletes the working copy.
  void Close();

 private:
  std::string ReadWorking(std::string_view key);
  // WriteConfigItem on the working copy, except that a setup file over the
  // line limits is named itself (the copy only holds its lines) and is
  // reported once, not at every keystroke.
  void WriteWorking(std::string_view key, std::string_view value);
  void RefreshWorkingCopy();
  // True, after a message box titled `title`, when `path` names the working copy.
  bool RefuseWorkingCopy(const char* title, const std::string& path);
  void SwitchTo(const std::string& path);

  Ide& Ide_;
  bool Closed = false;
  bool LimitsReported = false;                         // for the setup file in the working copy
  std::unordered_map<std::string, std::string> Known;  // key -> value shown or last written
};
