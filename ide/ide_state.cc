#include "ide/ide_state.h"

#include "ide/config_file.h"
#include "ide/config_keys.h"

std::string Ide::IniFile() const { return IdeFolder + std::string(kIniFileName); }
std::string Ide::DefaultSetup() const { return IdeFolder + std::string(kDefaultSetupName); }
std::string Ide::WorkingCopy() const { return IdeFolder + std::string(kWorkingCopyName); }
std::string Ide::Manual() const { return IdeFolder + std::string(kManualName); }

std::string Ide::ReadIni(std::string_view key) { return ReadConfigItem(Fs, Ui, IniFile(), key); }

bool Ide::WriteIni(std::string_view key, std::string_view value, WriteOccasion* occasion) {
  return WriteConfigItem(Fs, Ui, IniFile(), key, value, occasion);
}

std::string Ide::ReadSetup(std::string_view key) { return ReadConfigItem(Fs, Ui, SetupFile, key); }

std::string PickOption(std::string_view options_text, std::string_view prefix) {
  std::string options = std::string(options_text) + " ";
  std::size_t start = options.find(prefix);
  if (prefix.empty() || start == std::string::npos) return {};
  // The word ends at the first blank from the third character on, so that a
  // prefix with a blank in it still gives a word.
  std::size_t end = options.find(' ', start + 2);
  if (end == std::string::npos) end = options.size();
  return options.substr(start, end - start) + " ";
}

std::string LogicOption(Ide& ide, std::string_view prefix) {
  // The saved setup file counts, never the working copy of the setup window.
  std::string name = ide.ReadSetup(config_key::kLogic);
  std::string options = ide.ReadIni(name + std::string(config_key::kOptionsSuffix));
  return PickOption(options, prefix);
}

bool StartupCheck(Ide& ide, const std::string& current_directory) {
  ide.IdeFolder = current_directory + "\\";
  if (!ide.Fs.Exists(ide.IniFile())) {
    ide.Ui.ShowStop("Startup verify", "File TAVROW32.INI not found");
    return false;
  }
  ide.SetupFile = ide.ReadIni(config_key::kSetup);
  if (ide.SetupFile.empty() || !ide.Fs.Exists(ide.SetupFile)) {
    ide.Ui.ShowInformation("Startup verify",
                           "Setup file " + ide.SetupFile + " not existing. Used DEFAULT.SET");
    ide.SetupFile = ide.DefaultSetup();
    ide.WriteIni(config_key::kSetup, ide.SetupFile, &ide.Opening);
  }
  return true;
}
