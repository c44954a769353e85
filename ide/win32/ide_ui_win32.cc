#include <windows.h>
#include <cderr.h>
#include <commdlg.h>

#include <vector>

#include "ide/ide_windows.h"
#include "platform/working_directory.h"

namespace {

// Owned by the active window, so that it stays disabled while a box is up.
int Box(const std::string& caption, const std::string& text, UINT type) {
  return MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), type | MB_SYSTEMMODAL);
}

// "description|pattern" as the chooser wants it: NUL-separated, NUL NUL at the end.
std::vector<char> FilterText(const std::string& filter) {
  std::vector<char> text(filter.begin(), filter.end());
  for (char& c : text)
    if (c == '|') c = '\0';
  text.push_back('\0');
  text.push_back('\0');
  return text;
}

// The choosers make every folder the user browses the current one, and
// OFN_NOCHANGEDIR does not hold the open chooser back on Windows; the IDE's
// current folder is where EDIT and the other unchanged starts run, so it is
// set back however the chooser ended.
class KeepCurrentFolder {
 public:
  KeepCurrentFolder() : Folder(CurrentWorkingDirectory()) {}
  ~KeepCurrentFolder() {
    if (!Folder.empty()) ChangeWorkingDirectory(Folder);
  }
  KeepCurrentFolder(const KeepCurrentFolder&) = delete;
  KeepCurrentFolder& operator=(const KeepCurrentFolder&) = delete;

 private:
  std::string Folder;
};

std::optional<std::string> Choose(const FileChooserSpec& spec, const std::string& proposed,
                                  const std::string& start_folder, bool save) {
  KeepCurrentFolder keep;
  std::vector<char> filter = FilterText(spec.Filter);
  char name[MAX_PATH] = {};
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The first try proposes the current value; a name the chooser cannot
    // take makes it fail at once, so the second try proposes none.
    std::string first = attempt == 0 ? proposed.substr(0, MAX_PATH - 1) : std::string();
    std::copy(first.begin(), first.end(), name);
    name[first.size()] = '\0';
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = filter.data();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = start_folder.c_str();
    ofn.lpstrTitle = spec.Title.c_str();
    ofn.lpstrDefExt = spec.DefaultExtension.c_str();
    BOOL picked = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    if (picked) return std::string(name);
    if (CommDlgExtendedError() != FNERR_INVALIDFILENAME) return std::nullopt;
  }
  return std::nullopt;
}

class WindowsUi : public IdeUi {
 public:
  void ShowStop(const std::string& caption, const std::string& text) override {
    Box(caption, text, MB_OK | MB_ICONSTOP);
  }
  void ShowInformation(const std::string& caption, const std::string& text) override {
    Box(caption, text, MB_OK | MB_ICONINFORMATION);
  }
  bool AskOkCancel(const std::string& caption, const std::string& text) override {
    return Box(caption, text, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
  }
  std::optional<std::string> ChooseFileToOpen(const FileChooserSpec& spec, const std::string& proposed,
                                              const std::string& start_folder) override {
    return Choose(spec, proposed, start_folder, false);
  }
  std::optional<std::string> ChooseFileToSave(const FileChooserSpec& spec, const std::string& proposed,
                                              const std::string& start_folder) override {
    return Choose(spec, proposed, start_folder, true);
  }
};

}  // namespace

IdeUi& WindowsIdeUi() {
  static WindowsUi ui;
  return ui;
}
