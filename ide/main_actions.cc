#include "ide/main_actions.h"

#include <charconv>

#include "ide/config_keys.h"

std::string_view RunCaption(RunButtonState state) { return state == RunButtonState::kRun ? "RUN" : "STOP"; }

bool CompileFailed(Ide& ide, const std::string& program_name) {
  std::string name = program_name + ".ERR";
  std::optional<std::string> text = ide.Fs.Exists(name) ? ide.Fs.ReadFile(name) : std::nullopt;
  if (!text) {
    ide.Ui.ShowStop("Verify error", "Error file " + name + " not found.");
    return true;
  }
  return ErrorListFailed(*text);
}

MainActions::MainActions(Ide& ide, ProgramStarter& starter,
                         std::function<void(RunButtonState)> run_state_changed)
    : Ide_(ide), Starter(starter), Values(ide), RunStateChanged(std::move(run_state_changed)) {}

void MainActions::SetRunState(RunButtonState state) {
  RunState = state;
  if (RunStateChanged) RunStateChanged(state);
}

ProgramRun MainActions::StartTool(Tool tool) { return Launch(BuildToolStart(tool, Values, Ide_.IdeFolder)); }

ProgramRun MainActions::Launch(const ToolStart& start, const std::function<void()>& on_failure) {
  std::string program = UnquotedPath(start.Program);
  // An empty program value leaves a data value (the PROGRAM path of EDIT, a
  // port option) as the first word of the line: nothing is started, and the
  // "Item ... not found" box of a missing value has said why.
  if (program.empty()) {
    if (on_failure) on_failure();
    return {};
  }
  if (start.WorkingFolder) Starter.SetWorkingFolder(*start.WorkingFolder);
  ProgramRun run;
  if (!IsBatchFile(program)) run = Starter.Start(start);
  if (!run.Started) {
    if (on_failure) on_failure();
    Ide_.Ui.ShowStop("Error", "Program " + start.Program + " could not be started");
  }
  return run;
}

bool MainActions::Failed() {
  std::string program_name = StripExtension(UnquotedPath(Ide_.ReadSetup(config_key::kProgram)));
  bool failed = CompileFailed(Ide_, program_name);
  return failed || (!FailedCompile.empty() && FailedCompile == program_name + ".ERR");
}

bool MainActions::Compile() {
  ToolStart start = BuildToolStart(Tool::kCompile, Values, Ide_.IdeFolder);
  // An old error list that stays would pass for the list of this compile,
  // and a clean one would let its old object be sent: no compile without
  // its removal.
  const std::string& error_list = start.ErrorList;
  if (!error_list.empty() && !Ide_.Fs.Remove(error_list) && Ide_.Fs.Exists(error_list)) {
    Ide_.Ui.ShowStop("Error", "File " + error_list + " could not be written");
    FailedCompile = error_list;
    return false;
  }
  ProgramRun run = Launch(start);
  bool ok = run.Started && run.ExitCode == 0;
  FailedCompile = ok ? "" : start.ErrorList;
  return ok;
}

void MainActions::Download() {
  if (Failed()) {
    Ide_.Ui.ShowStop("Verify error", "Found compiler error: view error file");
    return;
  }
  if (StartTool(Tool::kDownload).Started) SetRunState(RunButtonState::kRun);
}

// The caption changes first, so that it is drawn before the IDE blocks in
// the start; a program that could not be started puts it back before its
// box is shown.
void MainActions::Run() {
  RunButtonState before = RunState;
  bool run = before == RunButtonState::kRun;
  SetRunState(run ? RunButtonState::kStop : RunButtonState::kRun);
  Launch(BuildToolStart(run ? Tool::kRun : Tool::kStop, Values, Ide_.IdeFolder),
         [&] { SetRunState(before); });
}

// Each step goes on only when the one before ran: a compile that failed,
// or a DOWNLOAD or RUN that could not be started, ends AUTO there.
void MainActions::Auto() {
  if (!Compile() || Failed()) return;
  if (!StartTool(Tool::kDownload).Started) return;
  if (!StartTool(Tool::kRun).Started) return;
  SetRunState(RunButtonState::kStop);
}

void MainActions::Help() { Starter.OpenDocument(Ide_.Manual()); }

int ParsePosition(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

bool OnSomeMonitor(DialogPoint at, DialogSize size, const std::vector<DialogRect>& monitors) {
  for (const DialogRect& m : monitors)
    if (at.X < m.Right && at.X + size.Width > m.Left && at.Y < m.Bottom && at.Y + size.Height > m.Top)
      return true;
  return false;
}

DialogPoint OpeningPosition(Ide& ide, const ScreenLayout& screen, DialogSize size) {
  DialogPoint p;
  p.X = ParsePosition(ide.ReadIni(config_key::kMainPosX));
  p.Y = ParsePosition(ide.ReadIni(config_key::kMainPosY));
  // A monitor left of or above the main one has negative coordinates, so a
  // negative position may well be seen; only one on no monitor at all is lost.
  if (p.X > screen.DesktopWidth || p.Y > screen.DesktopHeight || !OnSomeMonitor(p, size, screen.Monitors)) {
    p = {1, 1};
    ide.WriteIni(config_key::kMainPosX, "1", &ide.Opening);
    ide.WriteIni(config_key::kMainPosY, "1", &ide.Opening);
  }
  return p;
}

void StorePosition(Ide& ide, DialogPoint position) {
  WriteOccasion closing;
  ide.WriteIni(config_key::kMainPosX, std::to_string(position.X), &closing);
  ide.WriteIni(config_key::kMainPosY, std::to_string(position.Y), &closing);
}
