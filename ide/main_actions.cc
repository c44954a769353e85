#include "ide/main_actions.h"

#include <charconv>

#include "ide/config_keys.h"

std::string_view RunCaption(RunButtonState state) {
  return state == RunButtonState::kRun ? "RUN" : "STOP";
}

bool CompileFailed(Ide& ide, const std::string& program_name) {
  std::string name = program_name + ".ERR";
  std::optional<std::string> text = ide.fs.Exists(name) ? ide.fs.ReadFile(name) : std::nullopt;
  if (!text) {
    ide.ui.ShowStop("Verify error", "Error file " + name + " not found.");
    return true;
  }
  return ErrorListFailed(*text);
}

MainActions::MainActions(Ide& ide, ProgramStarter& starter,
                         std::function<void(RunButtonState)> run_state_changed)
    : ide_(ide), starter_(starter), values_(ide), run_state_changed_(std::move(run_state_changed)) {}

void MainActions::SetRunState(RunButtonState state) {
  run_state_ = state;
  if (run_state_changed_) run_state_changed_(state);
}

ProgramRun MainActions::StartTool(Tool tool) { return Launch(BuildToolStart(tool, values_, ide_.ide_folder)); }

ProgramRun MainActions::Launch(const ToolStart& start, const std::function<void()>& on_failure) {
  if (start.working_folder) starter_.SetWorkingFolder(*start.working_folder);
  ProgramRun run;
  if (!IsBatchFile(ProgramFile(start.program))) run = starter_.Start(start);
  if (!run.started) {
    if (on_failure) on_failure();
    ide_.ui.ShowStop("Error", "Program " + start.program + " could not be started");
  }
  return run;
}

bool MainActions::Failed() {
  std::string program_name = StripExtension(ide_.ReadSetup(config_key::kProgram));
  bool failed = CompileFailed(ide_, program_name);
  return failed || (!failed_compile_.empty() && failed_compile_ == program_name + ".ERR");
}

bool MainActions::Compile() {
  ToolStart start = BuildToolStart(Tool::kCompile, values_, ide_.ide_folder);
  if (!start.error_list.empty()) ide_.fs.Remove(start.error_list);
  ProgramRun run = Launch(start);
  bool ok = run.started && run.exit_code == 0;
  failed_compile_ = ok ? "" : start.error_list;
  return ok;
}

void MainActions::Download() {
  if (Failed()) {
    ide_.ui.ShowStop("Verify error", "Found compiler error: view error file");
    return;
  }
  if (StartTool(Tool::kDownload).started) SetRunState(RunButtonState::kRun);
}

// The caption changes first, so that it is drawn before the IDE blocks in
// the start; a program that could not be started puts it back before its
// box is shown.
void MainActions::Run() {
  RunButtonState before = run_state_;
  bool run = before == RunButtonState::kRun;
  SetRunState(run ? RunButtonState::kStop : RunButtonState::kRun);
  Launch(BuildToolStart(run ? Tool::kRun : Tool::kStop, values_, ide_.ide_folder),
         [&] { SetRunState(before); });
}

// Each step goes on only when the one before ran: a compile that failed,
// or a DOWNLOAD or RUN that could not be started, ends AUTO there.
void MainActions::Auto() {
  if (!Compile() || Failed()) return;
  if (!StartTool(Tool::kDownload).started) return;
  if (!StartTool(Tool::kRun).started) return;
  SetRunState(RunButtonState::kStop);
}

void MainActions::Help() { starter_.OpenDocument(ide_.Manual()); }

int ParsePosition(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

bool OnSomeMonitor(DialogPoint at, DialogSize size, const std::vector<DialogRect>& monitors) {
  for (const DialogRect& m : monitors)
    if (at.x < m.right && at.x + size.width > m.left && at.y < m.bottom &&
        at.y + size.height > m.top)
      return true;
  return false;
}

DialogPoint OpeningPosition(Ide& ide, const ScreenLayout& screen, DialogSize size) {
  DialogPoint p;
  p.x = ParsePosition(ide.ReadIni(config_key::kMainPosX));
  p.y = ParsePosition(ide.ReadIni(config_key::kMainPosY));
  // A monitor left of or above the main one has negative coordinates, so a
  // negative position may well be seen; only one on no monitor at all is lost.
  if (p.x > screen.desktop_width || p.y > screen.desktop_height ||
      !OnSomeMonitor(p, size, screen.monitors)) {
    p = {1, 1};
    ide.WriteIni(config_key::kMainPosX, "1");
    ide.WriteIni(config_key::kMainPosY, "1");
  }
  return p;
}

void StorePosition(Ide& ide, DialogPoint position) {
  ide.WriteIni(config_key::kMainPosX, std::to_string(position.x));
  ide.WriteIni(config_key::kMainPosY, std::to_string(position.y));
}
