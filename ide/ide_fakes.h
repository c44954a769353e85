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
  // Each start as "<folder>|<command line>|<program>|wait or nowait"; a
  // program that is missing is not logged.
  std::vector<std::string> log;
  std::string folder;
  std::vector<std::string> opened;
  std::vector<std::string> missing;                // programs that cannot be started
  std::map<std::string, unsigned long> exit_codes;  // by program; 0 when not named
  std::function<void(const ToolStart&)> on_start;   // what a started program does

  void SetWorkingFolder(const std::string& f) override { folder = f; }
  ProgramRun Start(const ToolStart& s) override {
    for (const std::string& m : missing)
      if (m == s.program) return {};
    log.push_back(folder + "|" + s.command_line + "|" + s.program + "|" +
                  (s.wait ? "wait" : "nowait"));
    if (on_start) on_start(s);
    auto code = exit_codes.find(s.program);
    return {true, code == exit_codes.end() ? 0ul : code->second};
  }
  void OpenDocument(const std::string& path) override { opened.push_back(path); }
};
