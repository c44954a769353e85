#include "ide/setup_session.h"

#include <cctype>

#include "ide/config_file.h"
#include "ide/config_keys.h"
#include "ide/main_actions.h"

namespace ck = config_key;

namespace {

constexpr char kStartFolder[] = "C:\\";
// No batch files: the IDE refuses to start them (see IsBatchFile).
constexpr char kExecutables[] = "Executable file (*.exe,*.com)|*.exe;*.com";
constexpr char kSetupFilter[] = "Setup file (*.set)|*.set";
constexpr char kLoadTitle[] = "Load setup file";
constexpr char kSaveTitle[] = "Save as setup file";

const PathChooser kPathChoosers[] = {
    {PathButton::kProgram, ck::kProgram, "Select source program", "Source file (*.prg)|*.prg", "prg"},
    {PathButton::kEditor, ck::kEditor, "Select editor program", kExecutables, "EXE"},
    {PathButton::kMonitor, ck::kMonitor, "Select monitor program", kExecutables, "EXE"},
    {PathButton::kUser1, ck::kUser1, "Select user program 1", kExecutables, "EXE"},
    {PathButton::kUser2, ck::kUser2, "Select user program 2", kExecutables, "EXE"},
};

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

FileChooserSpec SetupFileChooser(const char* title) { return {title, kSetupFilter, "set"}; }

}  // namespace

std::string ShortenPath(std::string_view path) {
  const std::size_t n = path.size();
  if (n <= 60) return std::string(path);
  // 0-based: a at index 24 or later, b at index 2 .. n - 26.
  std::size_t a = path.find('\\', 24);
  std::size_t b = std::string_view::npos;
  for (std::size_t i = n - 26 + 1; i-- > 2;) {
    if (path[i] == '\\') {
      b = i;
      break;
    }
  }
  if (a == std::string_view::npos || b == std::string_view::npos || a >= b) return std::string(path);
  return std::string(path.substr(0, a + 1)) + "..." + std::string(path.substr(b));
}

const PathChooser& ChooserFor(PathButton button) {
  for (const PathChooser& c : kPathChoosers)
    if (c.Button == button) return c;
  return kPathChoosers[0];
}

std::string PortName(int index) { return "COM" + std::to_string(index + 1); }

SetupSession::SetupSession(Ide& ide) : Ide_(ide) { RefreshWorkingCopy(); }

SetupSession::~SetupSession() { Close(); }

void SetupSession::Close() {
  if (Closed) return;
  Closed = true;
  Ide_.Fs.Remove(Ide_.WorkingCopy());
}

void SetupSession::RefreshWorkingCopy() {
  // An old copy must not stand in for the setup file when the copy fails.
  Ide_.Fs.Remove(Ide_.WorkingCopy());
  CopyConfigFile(Ide_.Fs, Ide_.Ui, Ide_.SetupFile, Ide_.WorkingCopy());
  LimitsReported = false;
}

void SetupSession::WriteWorking(std::string_view key, std::string_view value) {
  ConfigEdit edit = EditConfigFile(Ide_.Fs, Ide_.WorkingCopy(), key, value);
  if (edit == ConfigEdit::kReplaced) return;
  std::string shown = Ide_.WorkingCopy();
  if (edit == ConfigEdit::kTooManyLines || edit == ConfigEdit::kLineTooLong) {
    if (LimitsReported) return;
    LimitsReported = true;
    shown = Ide_.SetupFile;
  }
  Ide_.Ui.ShowStop(kConfigWriteCaption, ConfigEditMessage(edit, shown, key));
}

std::string SetupSession::ReadWorking(std::string_view key) {
  std::string value = ReadConfigItem(Ide_.Fs, Ide_.Ui, Ide_.WorkingCopy(), key);
  Known[std::string(key)] = value;
  return value;
}

SetupView SetupSession::Fill() {
  SetupView view;
  int total = ParsePosition(Ide_.ReadIni(ck::kLogicTotal));
  if (total > kMaxLogicTypes) total = kMaxLogicTypes;
  for (int i = 1; i <= total; ++i)
    view.LogicTypes.push_back(Ide_.ReadIni(std::string(ck::kLogicPrefix) + std::to_string(i)));
  std::string logic = ReadWorking(ck::kLogic);
  for (std::size_t i = 0; i < view.LogicTypes.size(); ++i) {
    if (SameTextIgnoringCase(view.LogicTypes[i], logic)) {
      view.LogicSelected = static_cast<int>(i);
      break;
    }
  }
  std::string port = ReadWorking(ck::kPort);
  if (!port.empty() && port.back() >= '1' && port.back() <= '0' + kPortCount)
    view.PortSelected = port.back() - '1';
  view.Caption = "SETUP - " + ShortenPath(Ide_.SetupFile);
  view.Program = ShortenPath(ReadWorking(ck::kProgram));
  view.Editor = ShortenPath(ReadWorking(ck::kEditor));
  view.Monitor = ShortenPath(ReadWorking(ck::kMonitor));
  view.User1 = ShortenPath(ReadWorking(ck::kUser1));
  view.User2 = ShortenPath(ReadWorking(ck::kUser2));
  view.Password = ReadWorking(ck::kPassword);
  view.StartH = ReadWorking(ck::kStartH);
  view.EndH = ReadWorking(ck::kEndH);
  view.StartX = ReadWorking(ck::kStartX);
  view.EndX = ReadWorking(ck::kEndX);
  return view;
}

void SetupSession::Edit(std::string_view key, std::string_view value) {
  auto [known, added] = Known.try_emplace(std::string(key));
  if (!added && known->second == value) return;
  known->second = std::string(value);
  WriteWorking(key, value);
}

std::optional<std::string> SetupSession::ChoosePath(PathButton button) {
  const PathChooser& chooser = ChooserFor(button);
  // A value in quotes would reach the chooser as a name with quotes in it.
  std::string current = UnquotedPath(ReadWorking(chooser.Key));
  std::optional<std::string> picked = Ide_.Ui.ChooseFileToOpen(
      {chooser.Title, chooser.Filter, chooser.DefaultExtension}, current, kStartFolder);
  if (!picked) return std::nullopt;
  Known[std::string(chooser.Key)] = *picked;
  WriteWorking(chooser.Key, *picked);
  return ShortenPath(*picked);
}

bool SetupSession::RefuseWorkingCopy(const char* title, const std::string& path) {
  // TEMP.SET is deleted when the window closes and cannot be a setup file.
  if (!SameTextIgnoringCase(path, Ide_.WorkingCopy())) return false;
  Ide_.Ui.ShowStop(title, "File " + path + " is the working copy of this window");
  return true;
}

void SetupSession::SwitchTo(const std::string& path) {
  Ide_.SetupFile = path;
  Ide_.WriteIni(ck::kSetup, path);
}

bool SetupSession::Load() {
  std::optional<std::string> picked =
      Ide_.Ui.ChooseFileToOpen(SetupFileChooser(kLoadTitle), Ide_.SetupFile, kStartFolder);
  if (!picked || RefuseWorkingCopy(kLoadTitle, *picked)) return false;
  if (!Ide_.Fs.Exists(*picked)) {
    if (!Ide_.Ui.AskOkCancel(kLoadTitle, *picked + " not existing. Create new from DEFAULT.SET?"))
      return false;
    if (!CopyConfigFile(Ide_.Fs, Ide_.Ui, Ide_.DefaultSetup(), *picked)) return false;
  }
  SwitchTo(*picked);
  RefreshWorkingCopy();
  return true;
}

bool SetupSession::SaveAs() {
  std::optional<std::string> picked =
      Ide_.Ui.ChooseFileToSave(SetupFileChooser(kSaveTitle), Ide_.SetupFile, kStartFolder);
  if (!picked || RefuseWorkingCopy(kSaveTitle, *picked)) return false;
  if (Ide_.Fs.Exists(*picked) &&
      !Ide_.Ui.AskOkCancel(kSaveTitle, "Replace existing copy of " + *picked + "?"))
    return false;
  if (!CopyConfigFile(Ide_.Fs, Ide_.Ui, Ide_.WorkingCopy(), *picked)) return false;
  SwitchTo(*picked);
  return true;
}

bool SetupSession::Ok() {
  // A failed commit keeps the window and its working copy, so no edit is lost.
  return CopyConfigFile(Ide_.Fs, Ide_.Ui, Ide_.WorkingCopy(), Ide_.SetupFile);
}
