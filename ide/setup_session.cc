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
    {PathButton::kProgram, ck::kProgram, "Select source program", "Source file (*.prg)|*.prg",
     "prg"},
    {PathButton::kEditor, ck::kEditor, "Select editor program", kExecutables, "EXE"},
    {PathButton::kMonitor, ck::kMonitor, "Select monitor program", kExecutables, "EXE"},
    {PathButton::kUser1, ck::kUser1, "Select user program 1", kExecutables, "EXE"},
    {PathButton::kUser2, ck::kUser2, "Select user program 2", kExecutables, "EXE"},
};

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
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
  if (a == std::string_view::npos || b == std::string_view::npos || a >= b)
    return std::string(path);
  return std::string(path.substr(0, a + 1)) + "..." + std::string(path.substr(b));
}

const PathChooser& ChooserFor(PathButton button) {
  for (const PathChooser& c : kPathChoosers)
    if (c.button == button) return c;
  return kPathChoosers[0];
}

std::string PortName(int index) { return "COM" + std::to_string(index + 1); }

SetupSession::SetupSession(Ide& ide) : ide_(ide) { RefreshWorkingCopy(); }

SetupSession::~SetupSession() { Close(); }

void SetupSession::Close() {
  if (closed_) return;
  closed_ = true;
  ide_.fs.Remove(ide_.WorkingCopy());
}

void SetupSession::RefreshWorkingCopy() {
  // An old copy must not stand in for the setup file when the copy fails.
  ide_.fs.Remove(ide_.WorkingCopy());
  CopyConfigFile(ide_.fs, ide_.ui, ide_.setup_file, ide_.WorkingCopy());
  limits_reported_ = false;
}

void SetupSession::WriteWorking(std::string_view key, std::string_view value) {
  ConfigEdit edit = EditConfigFile(ide_.fs, ide_.WorkingCopy(), key, value);
  if (edit == ConfigEdit::kReplaced) return;
  std::string shown = ide_.WorkingCopy();
  if (edit == ConfigEdit::kTooManyLines || edit == ConfigEdit::kLineTooLong) {
    if (limits_reported_) return;
    limits_reported_ = true;
    shown = ide_.setup_file;
  }
  ide_.ui.ShowStop(kConfigWriteCaption, ConfigEditMessage(edit, shown, key));
}

std::string SetupSession::ReadWorking(std::string_view key) {
  std::string value = ReadConfigItem(ide_.fs, ide_.ui, ide_.WorkingCopy(), key);
  known_[std::string(key)] = value;
  return value;
}

SetupView SetupSession::Fill() {
  SetupView view;
  int total = ParsePosition(ide_.ReadIni(ck::kLogicTotal));
  if (total > kMaxLogicTypes) total = kMaxLogicTypes;
  for (int i = 1; i <= total; ++i)
    view.logic_types.push_back(ide_.ReadIni(std::string(ck::kLogicPrefix) + std::to_string(i)));
  std::string logic = ReadWorking(ck::kLogic);
  for (std::size_t i = 0; i < view.logic_types.size(); ++i) {
    if (SameTextIgnoringCase(view.logic_types[i], logic)) {
      view.logic_selected = static_cast<int>(i);
      break;
    }
  }
  std::string port = ReadWorking(ck::kPort);
  if (!port.empty() && port.back() >= '1' && port.back() <= '0' + kPortCount)
    view.port_selected = port.back() - '1';
  view.caption = "SETUP - " + ShortenPath(ide_.setup_file);
  view.program = ShortenPath(ReadWorking(ck::kProgram));
  view.editor = ShortenPath(ReadWorking(ck::kEditor));
  view.monitor = ShortenPath(ReadWorking(ck::kMonitor));
  view.user1 = ShortenPath(ReadWorking(ck::kUser1));
  view.user2 = ShortenPath(ReadWorking(ck::kUser2));
  view.password = ReadWorking(ck::kPassword);
  view.start_h = ReadWorking(ck::kStartH);
  view.end_h = ReadWorking(ck::kEndH);
  view.start_x = ReadWorking(ck::kStartX);
  view.end_x = ReadWorking(ck::kEndX);
  return view;
}

void SetupSession::Edit(std::string_view key, std::string_view value) {
  auto [known, added] = known_.try_emplace(std::string(key));
  if (!added && known->second == value) return;
  known->second = std::string(value);
  WriteWorking(key, value);
}

std::optional<std::string> SetupSession::ChoosePath(PathButton button) {
  const PathChooser& chooser = ChooserFor(button);
  std::string current = ReadWorking(chooser.key);
  std::optional<std::string> picked = ide_.ui.ChooseFileToOpen(
      {chooser.title, chooser.filter, chooser.default_extension}, current, kStartFolder);
  if (!picked) return std::nullopt;
  known_[std::string(chooser.key)] = *picked;
  WriteWorking(chooser.key, *picked);
  return ShortenPath(*picked);
}

bool SetupSession::RefuseWorkingCopy(const char* title, const std::string& path) {
  // TEMP.SET is deleted when the window closes and cannot be a setup file.
  if (!SameTextIgnoringCase(path, ide_.WorkingCopy())) return false;
  ide_.ui.ShowStop(title, "File " + path + " is the working copy of this window");
  return true;
}

void SetupSession::SwitchTo(const std::string& path) {
  ide_.setup_file = path;
  ide_.WriteIni(ck::kSetup, path);
}

bool SetupSession::Load() {
  std::optional<std::string> picked =
      ide_.ui.ChooseFileToOpen(SetupFileChooser(kLoadTitle), ide_.setup_file, kStartFolder);
  if (!picked || RefuseWorkingCopy(kLoadTitle, *picked)) return false;
  if (!ide_.fs.Exists(*picked)) {
    if (!ide_.ui.AskOkCancel(kLoadTitle,
                             *picked + " not existing. Create new from DEFAULT.SET?"))
      return false;
    if (!CopyConfigFile(ide_.fs, ide_.ui, ide_.DefaultSetup(), *picked)) return false;
  }
  SwitchTo(*picked);
  RefreshWorkingCopy();
  return true;
}

bool SetupSession::SaveAs() {
  std::optional<std::string> picked =
      ide_.ui.ChooseFileToSave(SetupFileChooser(kSaveTitle), ide_.setup_file, kStartFolder);
  if (!picked || RefuseWorkingCopy(kSaveTitle, *picked)) return false;
  if (ide_.fs.Exists(*picked) &&
      !ide_.ui.AskOkCancel(kSaveTitle, "Replace existing copy of " + *picked + "?"))
    return false;
  if (!CopyConfigFile(ide_.fs, ide_.ui, ide_.WorkingCopy(), *picked)) return false;
  SwitchTo(*picked);
  return true;
}

bool SetupSession::Ok() {
  // A failed commit keeps the window and its working copy, so no edit is lost.
  return CopyConfigFile(ide_.fs, ide_.ui, ide_.WorkingCopy(), ide_.setup_file);
}
