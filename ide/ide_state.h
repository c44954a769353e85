#pragma once
// The IDE's own state: its folder and the current setup file, with the files
// and user dialogs everything else goes through.
#include <string>
#include <string_view>

#include "ide/config_file.h"
#include "ide/ide_ui.h"
#include "platform/file_system.h"

struct Ide {
  FileSystem& Fs;
  IdeUi& Ui;
  std::string IdeFolder;  // IdeFolder: the start folder with "\" appended
  std::string SetupFile;  // SetupFile: full path of the current setup file
  // The writes of TAVROW32.INI from StartupCheck to the main window's
  // opening position: one occasion.
  WriteOccasion Opening{};

  std::string IniFile() const;
  std::string DefaultSetup() const;
  std::string WorkingCopy() const;  // WorkingCopy, the setup window's TEMP.SET
  std::string Manual() const;

  // ReadConfigItem / WriteConfigItem on the files above.
  std::string ReadIni(std::string_view key);
  bool WriteIni(std::string_view key, std::string_view value, WriteOccasion* occasion = nullptr);
  std::string ReadSetup(std::string_view key);
};

// The option word of the current logic type that contains `prefix`, with one
// blank after it; empty text when there is none. A prefix also matches
// inside a longer word, and only the first match counts.
std::string LogicOption(Ide& ide, std::string_view prefix);

// The option word of `options` (words separated by blanks) as LogicOption
// picks it.
std::string PickOption(std::string_view options, std::string_view prefix);

// Runs before the main window: sets IdeFolder from `current_directory`, needs
// TAVROW32.INI there and falls back to DEFAULT.SET for a missing setup file.
// False ends the IDE.
bool StartupCheck(Ide& ide, const std::string& current_directory);
