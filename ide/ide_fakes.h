#pragma once
// A scripted user and a recording program starter, for the IDE's tests
// (files in memory are the platform's MemoryFileSystem).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ide/ide_ui.h"
#include "ide/main_actions.h"
#include "platform/file_system.h"
#include "platform/memory_file_system.h"

class FakeUi : public IdeUi {
 public:
  struct Shown {
    std::string Kind;  // "stop", "info" or "ask"
    std::string Caption;
    std::string Text;
    bool operator==(const Shown&) const = default;
  };
  struct Chooser {
    std::string Kind;  // "open" or "save"
    FileChooserSpec Spec;
    std::string Proposed;
    std::string StartFolder;
  };
  std::vector<Shown> Shown_;
  std::vector<Chooser> Choosers;
  std::deque<bool> Answers;                      // for AskOkCancel, OK when empty
  std::deque<std::optional<std::string>> Picks;  // for the choosers, cancel when empty

  void ShowStop(const std::string& caption, const std::string& text) override {
    Shown_.push_back({"stop", caption, text});
  }
  void ShowInformation(const std::string& caption, const std::string& text) override {
    Shown_.push_back({"info", caption, text});
  }
  bool AskOkCancel(const std::string& caption, const std::string& text) override {
    Shown_.push_back({"ask", caption, text});
    if (Answers.empty()) return true;
    bool answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  std::optional<std::string> ChooseFileToOpen(const FileChooserSpec& spec, const std::string& proposed,
                                              const std::string& start) override {
    return Pick("open", spec, proposed, start);
  }
  std::optional<std::string> ChooseFileToSave(const FileChooserSpec& spec, const std::string& proposed,
                                              const std::string& start) override {
    return Pick("save", spec, proposed, start);
  }

 private:
  std::optional<std::string> Pick(const char* kind, const FileChooserSpec& spec, const std::string& proposed,
                                  const std::string& start) {
    Choosers.push_back({kind, spec, proposed, start});
    if (Picks.empty()) return std::nullopt;
    std::optional<std::string> pick = Picks.front();
    Picks.pop_front();
    return pick;
  }
};

class FakeStarter : public ProgramStarter {
 public:
  // Each start as "<folder>|<command line>|<program>|wait or nowait"; a
  // program that is missing is not logged.
  std::vector<std::string> Log;
  std::string Folder;
  std::vector<std::string> Opened;
  std::vector<std::string> Missing;                // programs that cannot be started
  std::map<std::string, unsigned long> ExitCodes;  // by program; 0 when not named
  std::function<void(const ToolStart&)> OnStart;   // what a started program does

  void SetWorkingFolder(const std::string& f) override { Folder = f; }
  ProgramRun Start(const ToolStart& s) override {
    for (const std::string& m : Missing)
      if (m == s.Program) return {};
    Log.push_back(Folder + "|" + s.CommandLine + "|" + s.Program + "|" + (s.Wait ? "wait" : "nowait"));
    if (OnStart) OnStart(s);
    auto code = ExitCodes.find(s.Program);
    return {true, code == ExitCodes.end() ? 0ul : code->second};
  }
  void OpenDocument(const std::string& path) override { Opened.push_back(path); }
};
