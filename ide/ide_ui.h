#pragma once
// What the IDE asks of the user: message boxes and the file choosers. The
// Windows build shows real dialogs; tests answer from a script.
#include <optional>
#include <string>

struct FileChooserSpec {
  std::string Title;
  std::string Filter;  // "description|pattern", as one filter pair
  std::string DefaultExtension;
};

class IdeUi {
 public:
  virtual ~IdeUi() = default;
  // Stop icon, system-modal, one OK button.
  virtual void ShowStop(const std::string& caption, const std::string& text) = 0;
  // Information icon, system-modal, one OK button.
  virtual void ShowInformation(const std::string& caption, const std::string& text) = 0;
  // Information icon, system-modal, OK and Cancel; true for OK.
  virtual bool AskOkCancel(const std::string& caption, const std::string& text) = 0;
  // The standard choosers, opened in `start_folder` with `proposed` as the
  // name; the chosen full path, or nullopt when the user cancelled.
  virtual std::optional<std::string> ChooseFileToOpen(const FileChooserSpec& spec,
                                                      const std::string& proposed,
                                                      const std::string& start_folder) = 0;
  virtual std::optional<std::string> ChooseFileToSave(const FileChooserSpec& spec,
                                                      const std::string& proposed,
                                                      const std::string& start_folder) = 0;
};
