#pragma once
// What the buttons of the main and utility windows do, apart from drawing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ide/command_lines.h"
#include "ide/ide_state.h"
#include "platform/process.h"

// The caption of the RUN button and what its next click starts.
enum class RunButtonState { kRun, kStop };
std::string_view RunCaption(RunButtonState state);

// Starts programs for the IDE; a fake in tests.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // SetWorkingFolder: the process's current folder until the next change;
  // a failure is ignored.
  virtual void SetWorkingFolder(const std::string& folder) = 0;
  // Whether the program ran and, for a start that waits, its exit code.
  virtual ProgramRun Start(const ToolStart& start) = 0;
  // The shell's "open" action on a document; the result is ignored.
  virtual void OpenDocument(const std::string& path) = 0;
};

// Tool values read from the current setup file at every use.
class IdeToolValues : public ToolValues {
 public:
  explicit IdeToolValues(Ide& ide) : Ide_(ide) {}
  std::string Setup(std::string_view key) override { return Ide_.ReadSetup(key); }
  std::string Option(std::string_view prefix) override { return LogicOption(Ide_, prefix); }

 private:
  Ide& Ide_;
};

// The error list `program_name` + ".ERR" is missing (after a message box) or
// does not end in the clean statistics tail.
bool CompileFailed(Ide& ide, const std::string& program_name);

class MainActions {
 public:
  // `run_state_changed` lets the window redraw the RUN caption before the
  // IDE blocks in a start.
  MainActions(Ide& ide, ProgramStarter& starter, std::function<void(RunButtonState)> run_state_changed);

  // The plain starts: EDIT, MONITOR and the utility window's buttons. A
  // program that cannot be started, or a batch file, gets the box "Program
  // <name> could not be started" and is not started; an empty program value
  // starts nothing and gets no box of its own.
  ProgramRun StartTool(Tool tool);
  // Deletes the old error list P.ERR first, so that a run that fails before
  // writing one leaves none; when it cannot be deleted, the box "File P.ERR
  // could not be written" and no compile. A compiler that could not be
  // started or ended with a non-zero code is a failed compile, whatever the
  // error list says. True for a compile that ran and ended with 0.
  bool Compile();
  void Download();
  void Run();
  void Auto();
  void Help();
  RunButtonState run_state() const { return RunState; }

 private:
  // Starts `start`; when it cannot be started, `on_failure` runs before the
  // box is shown.
  ProgramRun Launch(const ToolStart& start, const std::function<void()>& on_failure = {});
  void SetRunState(RunButtonState state);
  // The error list check, and then the last compile of this program in this
  // IDE run, when there was one.
  bool Failed();

  Ide& Ide_;
  ProgramStarter& Starter;
  IdeToolValues Values;
  std::function<void(RunButtonState)> RunStateChanged;
  RunButtonState RunState = RunButtonState::kRun;
  std::string FailedCompile;  // the error list of the last compile, when it failed
};

// The main window's position in dialog units.
struct DialogPoint {
  int X = 0;
  int Y = 0;
};

// A stored coordinate: a decimal number, anything else counts as 0.
int ParsePosition(std::string_view text);

// A rectangle in dialog units, right and bottom exclusive.
struct DialogRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

struct DialogSize {
  int Width = 0;
  int Height = 0;
};

// The screens the main window may open on, in its dialog units.
struct ScreenLayout {
  int DesktopWidth = 0;  // the main monitor
  int DesktopHeight = 0;
  std::vector<DialogRect> Monitors;  // every monitor of the virtual screen
};

// True when some part of a window of `size` at `at` lies on one of `monitors`.
bool OnSomeMonitor(DialogPoint at, DialogSize size, const std::vector<DialogRect>& monitors);

// The position to open at: the stored one, or (1, 1), then stored, when a
// window of `size` there would lie on no monitor, or when it lies beyond the
// main monitor's width or height.
DialogPoint OpeningPosition(Ide& ide, const ScreenLayout& screen, DialogSize size);

// Stores the position of the closing window; the position keys share one
// box for a refusal of the whole file.
void StorePosition(Ide& ide, DialogPoint position);
