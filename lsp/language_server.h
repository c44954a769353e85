#pragma once
// The language server: the lifecycle of the protocol, the documents the
// editor holds open, the index of each program, and the dispatch of every
// request and notification to its handler. Bytes come in through Receive
// and framed messages go out through the sink; time comes from the clock,
// so that tests drive the debounce without waiting.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/message_reader.h"
#include "lsp/program_index.h"
#include "lsp/text_document.h"

class FileSystem;

// The .PRG files under `folder` on disk, searched a few folders deep and
// skipping hidden and build folders, at most a few hundred: a workspace
// opened at the root of a big tree must not stall the server.
std::vector<std::string> ProgramFilesUnder(const std::string& folder);

// How long the server waits after a change before it compiles again, so
// that a burst of keystrokes costs one compile.
inline constexpr int64_t kDefaultDebounceMs = 200;

class LanguageServer {
 public:
  using Sink = std::function<void(const std::string& framed)>;
  using Clock = std::function<int64_t()>;  // milliseconds, monotonic
  // The program files (.PRG) under a workspace folder.
  using ProgramLister = std::function<std::vector<std::string>(const std::string& folder)>;

  LanguageServer(FileSystem& disk, Sink sink, Clock clock, ProgramLister lister = ProgramFilesUnder);
  ~LanguageServer();

  // Takes bytes from the client and handles every whole message in them.
  void Receive(std::string_view bytes);
  // The client's stream ended: without "exit" after "shutdown", a log line
  // and exit code 1.
  void EndOfInput();
  // Milliseconds until a debounced compile is due; -1 when none is waiting.
  int64_t MsUntilDue() const;
  // Runs the compiles that are due and publishes their diagnostics.
  void RunDue();

  bool Exited() const { return Exited_; }
  int ExitCode() const { return ShutDown ? 0 : 1; }

  struct Document {
    std::string Uri;
    TextDocument Text;
  };
  // A program's index and whether a compile is waiting for it.
  struct Program {
    ProgramIndex Index;
    CompileOptions Options;  // those of the last compile
    bool Compiled = false;
    std::optional<int64_t> Due;  // a compile is due then
  };

 private:
  using Handler = void (LanguageServer::*)(const nlohmann::json& id, const nlohmann::json& params);
  struct Method {
    const char* Name;
    Handler Handle;
    bool Request;
  };
  static const Method kMethods[];

  void HandleBody(const std::string& body);
  void Dispatch(const nlohmann::json& message);
  void Respond(const nlohmann::json& id, nlohmann::json result);
  void RespondError(const nlohmann::json& id, int code, const std::string& message);
  void Notify(const std::string& method, nlohmann::json params);
  void Log(int type, const std::string& message);
  void Send(const nlohmann::json& message);

  // Lifecycle
  void Initialize(const nlohmann::json& id, const nlohmann::json& params);
  void Initialized(const nlohmann::json& id, const nlohmann::json& params);
  void Shutdown(const nlohmann::json& id, const nlohmann::json& params);
  void Exit(const nlohmann::json& id, const nlohmann::json& params);
  void Ignore(const nlohmann::json& id, const nlohmann::json& params);
  void ChangeConfiguration(const nlohmann::json& id, const nlohmann::json& params);
  void ChangeWatchedFiles(const nlohmann::json& id, const nlohmann::json& params);
  void ConfigurationArrived(const nlohmann::json& result);
  void RequestConfiguration();

  // Documents
  void DidOpen(const nlohmann::json& id, const nlohmann::json& params);
  void DidChange(const nlohmann::json& id, const nlohmann::json& params);
  void DidClose(const nlohmann::json& id, const nlohmann::json& params);
  void DidSave(const nlohmann::json& id, const nlohmann::json& params);

  // Language features
  void Definition(const nlohmann::json& id, const nlohmann::json& params);
  void References(const nlohmann::json& id, const nlohmann::json& params);
  void Highlight(const nlohmann::json& id, const nlohmann::json& params);
  void PrepareRename(const nlohmann::json& id, const nlohmann::json& params);
  void Rename(const nlohmann::json& id, const nlohmann::json& params);
  void Hover(const nlohmann::json& id, const nlohmann::json& params);
  void DocumentSymbols(const nlohmann::json& id, const nlohmann::json& params);
  void WorkspaceSymbols(const nlohmann::json& id, const nlohmann::json& params);
  void Completion(const nlohmann::json& id, const nlohmann::json& params);
  void CodeAction(const nlohmann::json& id, const nlohmann::json& params);

  // Where a label occurs (its declaration too when asked) in every program
  // that reads the file declaring it: lines and byte ranges by file.
  using Occurrences = std::map<std::string, std::set<std::tuple<uint32_t, uint32_t, uint32_t>>>;
  Occurrences LabelOccurrences(const IndexedSymbol& symbol, const std::string& declared_in, bool declaration);

  // The place a request points at, with the index that covers its file.
  struct Spot {
    const ProgramIndex* Index = nullptr;
    std::string Path;
    uint32_t File = 0, Line = 0, Column = 0;  // Column in bytes
  };
  std::optional<Spot> SpotOf(const nlohmann::json& params, const nlohmann::json& id);
  const ProgramIndex* IndexFor(const std::string& path);
  const ProgramIndex* SpeakerFor(const std::string& path);
  nlohmann::json RangeJson(const std::string& path, const SourceRange& r);
  nlohmann::json LocationJson(const ProgramIndex& index, const SourceRange& r);
  std::string_view LineOf(const std::string& path, uint32_t line);
  std::string UriOf(const std::string& path);

  // Programs and their compiles
  void Changed(const std::string& path, bool at_once);
  void CompileNow(const std::string& program);
  void CompileDirtyCovering(const std::string& path);
  void Publish(const std::string& path);
  std::set<std::string> ProgramsCovering(const std::string& path) const;
  CompileOptions OptionsFor(const std::string& program);
  void ScanWorkspace();

  FileSystem& Disk;
  Sink Out;
  Clock Now;
  ProgramLister ListPrograms;
  MessageReader Reader;
  bool Initialized_ = false, ShutDown = false, Exited_ = false;
  bool ClientPullsConfiguration = false;
  int64_t DebounceMs = kDefaultDebounceMs;
  std::optional<std::string> SettingsWords;  // options from the client's settings
  std::vector<std::string> Roots;            // workspace folders
  std::set<std::string> OptionLogs;          // what was logged about the IDE's files
  int NextRequest = 1;

  std::map<std::string, Document> Documents;  // by path
  std::map<std::string, std::unique_ptr<Program>> Programs;
  std::map<std::string, TextDocument> DiskTexts;           // files read for their lines
  std::map<std::string, std::set<std::string>> Published;  // path -> programs whose diagnostics it shows
};
