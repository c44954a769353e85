#pragma once
// Files in memory, a scripted user and a recording program starter, for the
// IDE's tests.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ide/ide_ui.h"
#include "ide/main_actions.h"
#include "platform/file_system.h"

class FakeFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  bool fail_writes = false;
  std::set<std::string> read_only;  // files marked read-only; writes still succeed


  std::optional<std::string> ReadFile(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::unique_ptr<OutputFile> Create(const std::string& path) override {
    if (fail_writes) return nullptr;
    return std::make_unique<File>(*this, path);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    auto it = files.find(from);
    if (it == files.end()) return false;
    files[to] = it->second;
    files.erase(from);
    return true;
  }
  bool Remove(const std::string& path) override { return files.erase(path) > 0; }
  bool Exists(const std::string& path) override { return files.count(path) > 0; }
  bool IsReadOnly(const std::string& path) override {
    return Exists(path) && read_only.count(path) > 0;
  }
  std::optional<std::string> Locate(const std::string& path) override {
    if (Exists(path)) return path;
    return std::nullopt;
  }

 private:
  class File : public OutputFile {
   public:
    File(FakeFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {
      fs_.files[path_].clear();
    }
    bool Write(std::string_view bytes) override {
      fs_.files[path_].append(bytes);
      return true;
    }
    bool Close() override { return true; }

   private:
    FakeFileSystem& fs_;
    std::string path_;
  };
};

class FakeUi : public IdeUi {
 public:
  struct Shown {
    std::string kind;  // "stop", "info" or "ask"
    std::string caption;
    std::string text;
    bool operator==(const Shown&) const = default;
  };
  struct Chooser {
    std::string kind;  // "open" or "save"
    FileChooserSpec spec;
    std::string proposed;
    std::string start_folder;
  };
  std::vector<Shown> shown;
  std::vector<Chooser> choosers;
  std::deque<bool> answers;                        // for AskOkCancel, OK when empty
  std::deque<std::optional<std::string>> picks;    // for the choosers, cancel when empty

  void ShowStop(const std::string& caption, const std::string& text) override {
    shown.push_back({"stop", caption, text});
  }
  void ShowInformation(const std::string& caption, const std::string& text) override {
    shown.push_back({"info", caption, text});
  }
  bool AskOkCancel(const std::string& caption, const std::string& text) override {
    shown.push_back({"ask", caption, text});
    if (answers.empty()) return true;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::optional<std::string> ChooseFileToOpen(const FileChooserSpec& spec,
                                              const std::string& proposed,
                                              const std::string& start) override {
    return Pick("open", spec, proposed, start);
  }
  std::optional<std::string> ChooseFileToSave(const FileChooserSpec& spec,
                                              const std::string& proposed,
                                              const std::string& start) override {
    return Pick("save", spec, proposed, start);
  }

 private:
  std::optional<std::string> Pick(const char* kind, const FileChooserSpec& spec,
                                  const std::string& proposed, const std::string& start) {
    choosers.push_back({kind, spec, proposed, start});
    if (picks.empty()) return std::nullopt;
    std::optional<std::string> pick = picks.front();
    picks.pop_front();
    return pick;
  }
};

class FakeStarter : public ProgramStarter {
 public:
  // Each start as "<folder>|<command line>|<program>|wait or nowait".
  std::vector<std::string> log;
  std::string folder;
  std::vector<std::string> opened;

  void SetWorkingFolder(const std::string& f) override { folder = f; }
  void Start(const ToolStart& s) override {
    log.push_back(folder + "|" + s.command_line + "|" + s.program + "|" +
                  (s.wait ? "wait" : "nowait"));
  }
  void OpenDocument(const std::string& path) override { opened.push_back(path); }
};
