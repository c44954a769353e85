#include "lsp/language_server.h"

#include <algorithm>
#include <filesystem>

#include "lsp/editor_files.h"
#include "lsp/program_options.h"
#include "lsp/uri.h"
#include "platform/file_system.h"

using nlohmann::json;

namespace {

// JSON-RPC and protocol error codes.
constexpr int kParseError = -32700, kInvalidRequest = -32600, kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602, kServerNotInitialized = -32002;
constexpr int kLogError = 1, kLogWarning = 2, kLogInfo = 3;

// At most this many program files of the workspace are indexed ahead of
// being opened, so that a huge folder tree cannot stall the start.
constexpr std::size_t kMaxWorkspacePrograms = 500;
constexpr std::size_t kMaxWorkspaceEntries = 20000;
constexpr int kMaxWorkspaceDepth = 4;

bool IsProgramFile(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return ext == ".PRG";
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameFileIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  const std::size_t folder = a.rfind('/') + 1;
  if (a.compare(0, folder, b, 0, folder) != 0) return false;
  for (std::size_t i = folder; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

}  // namespace

const LanguageServer::Method LanguageServer::kMethods[] = {
    {"initialize", &LanguageServer::Initialize, true},
    {"initialized", &LanguageServer::Initialized, false},
    {"shutdown", &LanguageServer::Shutdown, true},
    {"exit", &LanguageServer::Exit, false},
    {"$/cancelRequest", &LanguageServer::Ignore, false},
    {"$/setTrace", &LanguageServer::Ignore, false},
    {"workspace/didChangeConfiguration", &LanguageServer::ChangeConfiguration, false},
    {"workspace/didChangeWatchedFiles", &LanguageServer::ChangeWatchedFiles, false},
    {"workspace/symbol", &LanguageServer::WorkspaceSymbols, true},
    {"textDocument/didOpen", &LanguageServer::DidOpen, false},
    {"textDocument/didChange", &LanguageServer::DidChange, false},
    {"textDocument/didClose", &LanguageServer::DidClose, false},
    {"textDocument/didSave", &LanguageServer::DidSave, false},
    {"textDocument/definition", &LanguageServer::Definition, true},
    {"textDocument/references", &LanguageServer::References, true},
    {"textDocument/documentHighlight", &LanguageServer::Highlight, true},
    {"textDocument/prepareRename", &LanguageServer::PrepareRename, true},
    {"textDocument/rename", &LanguageServer::Rename, true},
    {"textDocument/hover", &LanguageServer::Hover, true},
    {"textDocument/documentSymbol", &LanguageServer::DocumentSymbols, true},
    {"textDocument/completion", &LanguageServer::Completion, true},
    {"textDocument/codeAction", &LanguageServer::CodeAction, true},
};

LanguageServer::LanguageServer(FileSystem& disk, Sink sink, Clock clock, ProgramLister lister)
    : Disk(disk), Out(std::move(sink)), Now(std::move(clock)), ListPrograms(std::move(lister)) {}

LanguageServer::~LanguageServer() = default;

// ---------------------------------------------------------------- messages

void LanguageServer::Receive(std::string_view bytes) {
  Reader.Feed(bytes);
  while (!Exited_) {
    std::optional<FramedMessage> m = Reader.Next();
    if (!m) break;
    if (m->Of == FramedMessage::kBadHeader) Log(kLogError, "message skipped: " + m->Text);
    else HandleBody(m->Text);
  }
}

void LanguageServer::EndOfInput() {
  if (Exited_) return;
  if (Reader.Pending()) Log(kLogWarning, "input ended inside a message");
  if (!ShutDown) Log(kLogWarning, "input ended without shutdown and exit");
  Exited_ = true;
}

void LanguageServer::HandleBody(const std::string& body) {
  json message = json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    RespondError(nullptr, kParseError, "the message is not JSON");
    return;
  }
  if (!message.is_object()) {
    RespondError(nullptr, kInvalidRequest, "a message must be a JSON object");
    return;
  }
  try {
    Dispatch(message);
  } catch (const json::exception& e) {
    // A parameter of the wrong type, met deep inside a handler.
    if (message.contains("id") && message.contains("method"))
      RespondError(message["id"], kInvalidParams, e.what());
    else Log(kLogError, std::string("message ignored: ") + e.what());
  }
}

void LanguageServer::Dispatch(const json& message) {
  const bool has_id = message.contains("id");
  const json id = has_id ? message["id"] : json();
  if (has_id && !id.is_string() && !id.is_number_integer() && !id.is_null()) {
    RespondError(nullptr, kInvalidRequest, "an id must be a number or a string");
    return;
  }
  if (!message.contains("method")) {
    // A response to a request of ours.
    if (message.contains("result") && id.is_string() && id.get<std::string>().starts_with("configuration"))
      ConfigurationArrived(message["result"]);
    return;
  }
  if (!message["method"].is_string()) {
    if (has_id) RespondError(id, kInvalidRequest, "the method must be a string");
    return;
  }
  const std::string method = message["method"];
  const json params =
      message.contains("params") && !message["params"].is_null() ? message["params"] : json::object();
  const Method* found = nullptr;
  for (const Method& m : kMethods)
    if (method == m.Name) found = &m;
  if (!found) {
    if (has_id) RespondError(id, kMethodNotFound, "unknown method " + method);
    return;  // an unknown notification ("$/..." or not) is dropped
  }
  if (found->Request != has_id) {
    if (has_id) RespondError(id, kInvalidRequest, method + " is a notification");
    else Log(kLogWarning, method + " sent without an id");
    return;
  }
  if (!params.is_object() && !params.is_array()) {
    if (has_id) RespondError(id, kInvalidParams, "params must be an object");
    return;
  }
  if (!Initialized_ && method != "initialize" && method != "exit") {
    if (has_id) RespondError(id, kServerNotInitialized, "initialize first");
    return;
  }
  if (ShutDown && method != "exit") {
    if (has_id) RespondError(id, kInvalidRequest, "the server was shut down");
    return;
  }
  (this->*found->Handle)(id, params);
}

void LanguageServer::Send(const json& message) {
  Out(FrameMessage(message.dump(-1, ' ', false, json::error_handler_t::replace)));
}

void LanguageServer::Respond(const json& id, json result) {
  Send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void LanguageServer::RespondError(const json& id, int code, const std::string& message) {
  Send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void LanguageServer::Notify(const std::string& method, json params) {
  Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

void LanguageServer::Log(int type, const std::string& message) {
  Notify("window/logMessage", {{"type", type}, {"message", message}});
}

// ---------------------------------------------------------------- lifecycle

void LanguageServer::Initialize(const json& id, const json& params) {
  if (Initialized_) {
    RespondError(id, kInvalidRequest, "initialize was sent twice");
    return;
  }
  Initialized_ = true;
  if (params.contains("workspaceFolders") && params["workspaceFolders"].is_array()) {
    for (const json& folder : params["workspaceFolders"])
      if (folder.contains("uri") && folder["uri"].is_string())
        if (auto path = PathOfUri(folder["uri"].get<std::string>())) Roots.push_back(*path);
  }
  if (Roots.empty() && params.contains("rootUri") && params["rootUri"].is_string())
    if (auto path = PathOfUri(params["rootUri"].get<std::string>())) Roots.push_back(*path);
  for (std::string& root : Roots)
    if (root.empty() || root.back() != '/') root += '/';
  if (params.contains("initializationOptions")) {
    const json& options = params["initializationOptions"];
    std::string problem;
    SettingsWords = OptionWordsOfSettings(options, problem);
    if (!problem.empty()) Log(kLogWarning, "initializationOptions: " + problem);
    if (options.is_object() && options.contains("debounceMs") && options["debounceMs"].is_number_integer())
      DebounceMs = std::clamp<int64_t>(options["debounceMs"].get<int64_t>(), 0, 5000);
  }
  const json capabilities = params.value("capabilities", json::object());
  ClientPullsConfiguration = capabilities.is_object() && capabilities.contains("workspace") &&
                             capabilities["workspace"].is_object() &&
                             capabilities["workspace"].value("configuration", false);
  Respond(id,
          {{"capabilities",
            {{"positionEncoding", "utf-16"},
             {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
             {"definitionProvider", true},
             {"referencesProvider", true},
             {"documentHighlightProvider", true},
             {"renameProvider", {{"prepareProvider", true}}},
             {"hoverProvider", true},
             {"documentSymbolProvider", true},
             {"workspaceSymbolProvider", true},
             {"completionProvider", {{"triggerCharacters", json::array({".", " "})}}},
             {"codeActionProvider", {{"codeActionKinds", json::array({"quickfix"})}}}}},
           {"serverInfo", {{"name", "tavro-lsp"}}}});
}

void LanguageServer::Initialized(const json&, const json&) {
  ScanWorkspace();
  RequestConfiguration();
}

// Asks a client that keeps settings for those of the section "tavro"; the
// answer arrives as a response to an id of ours.
void LanguageServer::RequestConfiguration() {
  if (!ClientPullsConfiguration) return;
  Send({{"jsonrpc", "2.0"},
        {"id", "configuration-" + std::to_string(NextRequest++)},
        {"method", "workspace/configuration"},
        {"params", {{"items", json::array({{{"section", "tavro"}}})}}}});
}

void LanguageServer::Shutdown(const json& id, const json&) {
  ShutDown = true;
  Respond(id, nullptr);
}

void LanguageServer::Exit(const json&, const json&) { Exited_ = true; }

void LanguageServer::Ignore(const json&, const json&) {}

void LanguageServer::ConfigurationArrived(const json& result) {
  if (!result.is_array() || result.empty()) return;
  std::string problem;
  std::optional<std::string> words = OptionWordsOfSettings(result[0], problem);
  if (!problem.empty()) Log(kLogWarning, "workspace/configuration: " + problem);
  if (!words || words == SettingsWords) return;
  SettingsWords = words;
  for (auto& [path, program] : Programs) program->Due = Now();
}

void LanguageServer::ChangeConfiguration(const json&, const json& params) {
  if (params.contains("settings")) ConfigurationArrived(json::array({params["settings"]}));
  RequestConfiguration();
}

void LanguageServer::ChangeWatchedFiles(const json&, const json& params) {
  if (!params.contains("changes") || !params["changes"].is_array()) return;
  for (const json& change : params["changes"]) {
    if (!change.contains("uri") || !change["uri"].is_string()) continue;
    if (auto path = PathOfUri(change["uri"].get<std::string>())) {
      DiskTexts.erase(*path);
      if (!Documents.count(*path)) Changed(*path, false);
    }
  }
}

std::vector<std::string> ProgramFilesUnder(const std::string& folder) {
  std::vector<std::string> found;
  std::size_t visited = 0;
  std::error_code error;
  std::filesystem::recursive_directory_iterator it(
      folder, std::filesystem::directory_options::skip_permission_denied, error),
      end;
  for (; !error && it != end && found.size() < kMaxWorkspacePrograms && visited < kMaxWorkspaceEntries;
       it.increment(error), ++visited) {
    const std::string name = it->path().filename().string();
    if (it->is_directory(error)) {
      if (name.starts_with('.') || name == "build" || name == "node_modules" ||
          it.depth() >= kMaxWorkspaceDepth)
        it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(error) && IsProgramFile(it->path())) found.push_back(it->path().string());
  }
  return found;
}

// The workspace's program files are indexed, so that the server knows which
// files include which before the user opens them.
void LanguageServer::ScanWorkspace() {
  for (const std::string& root : Roots) {
    for (const std::string& path : ListPrograms(root)) {
      if (Programs.count(path)) continue;
      Programs[path] = std::make_unique<Program>();
      CompileNow(path);
    }
  }
}

// ---------------------------------------------------------------- documents

void LanguageServer::DidOpen(const json&, const json& params) {
  const json& doc = params.at("textDocument");
  const std::string uri = doc.at("uri");
  std::optional<std::string> path = PathOfUri(uri);
  if (!path) {
    Log(kLogWarning, "not a file URI, not diagnosed: " + uri);
    return;
  }
  Documents[*path] = {uri, TextDocument(doc.at("text").get<std::string>(), doc.value("version", 0))};
  Changed(*path, true);
}

void LanguageServer::DidChange(const json&, const json& params) {
  const std::string uri = params.at("textDocument").at("uri");
  std::optional<std::string> path = PathOfUri(uri);
  auto it = path ? Documents.find(*path) : Documents.end();
  if (it == Documents.end()) {
    Log(kLogWarning, "change of a document that is not open: " + uri);
    return;
  }
  const int version = params["textDocument"].value("version", it->second.Text.Version() + 1);
  for (const json& change : params.at("contentChanges")) {
    std::string text = change.at("text");
    if (!change.contains("range")) {
      it->second.Text.ReplaceAll(std::move(text), version);
      continue;
    }
    const json& range = change["range"];
    auto position = [](const json& p) {
      return TextPosition{p.at("line").get<uint32_t>(), p.at("character").get<uint32_t>()};
    };
    it->second.Text.Replace(position(range.at("start")), position(range.at("end")), text, version);
  }
  Changed(*path, false);
}

void LanguageServer::DidClose(const json&, const json& params) {
  const std::string uri = params.at("textDocument").at("uri");
  std::optional<std::string> path = PathOfUri(uri);
  if (!path || !Documents.erase(*path)) return;
  Notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
  Published.erase(*path);
  // The disk's text counts again for the programs that include it.
  Changed(*path, false);
}

void LanguageServer::DidSave(const json&, const json& params) {
  if (auto path = PathOfUri(params.at("textDocument").at("uri").get<std::string>())) DiskTexts.erase(*path);
}

// ---------------------------------------------------------------- programs

std::set<std::string> LanguageServer::ProgramsCovering(const std::string& path) const {
  std::set<std::string> covering;
  for (const auto& [name, program] : Programs) {
    const std::vector<std::string>& read = program->Index.Read;
    if (name == path || std::find(read.begin(), read.end(), path) != read.end()) covering.insert(name);
  }
  return covering;
}

// A change to `path` makes every program that read it due; an open file
// that no program includes is a program of its own.
void LanguageServer::Changed(const std::string& path, bool at_once) {
  std::set<std::string> covering = ProgramsCovering(path);
  bool included = false;
  for (const std::string& p : covering) included = included || p != path;
  if (!included && Documents.count(path) && !Programs.count(path)) {
    Programs[path] = std::make_unique<Program>();
    covering.insert(path);
  }
  // The wait starts again with every change, so that a burst of typing
  // costs one compile after its last keystroke.
  for (const std::string& p : covering) Programs[p]->Due = at_once ? Now() : Now() + DebounceMs;
  if (at_once) RunDue();
}

int64_t LanguageServer::MsUntilDue() const {
  std::optional<int64_t> next;
  for (const auto& [name, program] : Programs)
    if (program->Due && (!next || *program->Due < *next)) next = program->Due;
  if (!next) return -1;
  return std::max<int64_t>(0, *next - Now());
}

void LanguageServer::RunDue() {
  const int64_t now = Now();
  std::set<std::string> touched;
  for (auto& [name, program] : Programs) {
    if (!program->Due || *program->Due > now) continue;
    CompileNow(name);
    for (const std::string& file : program->Index.Files) touched.insert(file);
  }
  for (const std::string& file : touched)
    if (Documents.count(file)) Publish(file);
}

void LanguageServer::CompileDirtyCovering(const std::string& path) {
  for (const std::string& name : ProgramsCovering(path)) {
    Program& program = *Programs[name];
    if (program.Due || !program.Compiled) {
      CompileNow(name);
      for (const std::string& file : program.Index.Files)
        if (Documents.count(file)) Publish(file);
    }
  }
}

CompileOptions LanguageServer::OptionsFor(const std::string& program) {
  std::string problem, log;
  std::optional<std::string> words = SettingsWords;
  for (std::size_t i = 0; !words && i < Roots.size(); ++i) {
    if (!program.starts_with(Roots[i])) continue;
    words = OptionWordsOfIde(Disk, Roots[i] + "TAVROW32.INI", program, log);
    // Said once, not at every compile.
    if (!log.empty() && OptionLogs.insert(log).second) Log(kLogInfo, log);
  }
  if (words) {
    if (std::optional<CompileOptions> options = ParseOptionWords(*words, problem)) return *options;
    Log(kLogWarning, problem + "; compile's defaults used");
  }
  return ParseOptionWords("", problem).value_or(CompileOptions{});
}

void LanguageServer::CompileNow(const std::string& name) {
  Program& program = *Programs[name];
  const std::string folder = name.substr(0, name.rfind('/') + 1);
  EditorFiles files(
      Disk,
      [this](const std::string& path, std::string& found) -> const std::string* {
        auto it = Documents.find(path);
        if (it == Documents.end()) {
          // The compile names files in capitals and finds them in any letter case.
          it = std::find_if(Documents.begin(), Documents.end(),
                            [&path](const auto& d) { return SameFileIgnoringCase(d.first, path); });
          if (it == Documents.end()) return nullptr;
        }
        found = it->first;
        return &it->second.Text.Text();
      },
      folder);
  program.Options = OptionsFor(name);
  program.Index = IndexProgram(name, program.Options, files, program.Compiled ? &program.Index : nullptr);
  program.Index.Read.assign(files.Read().begin(), files.Read().end());
  program.Compiled = true;
  program.Due.reset();
}

// Which compile speaks for a file, compiled first when a change is pending:
// a program that includes it, else the file's own.
const ProgramIndex* LanguageServer::IndexFor(const std::string& path) {
  CompileDirtyCovering(path);
  return SpeakerFor(path);
}

// The first program (by path) that includes the file, else the file's own.
const ProgramIndex* LanguageServer::SpeakerFor(const std::string& path) {
  const ProgramIndex* own = nullptr;
  for (const std::string& name : ProgramsCovering(path)) {
    const ProgramIndex& index = Programs[name]->Index;
    if (name != path && index.FileNumber(path) >= 0) return &index;
    if (name == path) own = &index;
  }
  return own;
}

std::string LanguageServer::UriOf(const std::string& path) {
  auto it = Documents.find(path);
  return it != Documents.end() ? it->second.Uri : UriOfPath(path);
}

std::string_view LanguageServer::LineOf(const std::string& path, uint32_t line) {
  if (auto it = Documents.find(path); it != Documents.end()) return it->second.Text.Line(line);
  auto it = DiskTexts.find(path);
  if (it == DiskTexts.end())
    it = DiskTexts.emplace(path, TextDocument(Disk.ReadFile(path).value_or(""), 0)).first;
  return it->second.Line(line);
}

json LanguageServer::RangeJson(const std::string& path, const SourceRange& r) {
  std::string_view text = LineOf(path, r.Line);
  return {{"start", {{"line", r.Line}, {"character", Utf16Length(text, r.Start)}}},
          {"end", {{"line", r.Line}, {"character", Utf16Length(text, r.End)}}}};
}

json LanguageServer::LocationJson(const ProgramIndex& index, const SourceRange& r) {
  const std::string& path = index.Files[r.File];
  return {{"uri", UriOf(path)}, {"range", RangeJson(path, r)}};
}

// Diagnostics of every program that covers the file, those of the
// program's own compile only when no other includes it.
void LanguageServer::Publish(const std::string& path) {
  const ProgramIndex* index = SpeakerFor(path);
  json list = json::array();
  auto range_of = [this](const SourcePlace& place) {
    const uint32_t line = place.Line ? place.Line - 1 : 0;
    std::string_view text = LineOf(place.File, line);
    uint32_t start = place.Column ? place.Column - 1 : 0;
    uint32_t end = start;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    if (place.Column == 0) end = static_cast<uint32_t>(text.size());
    return RangeJson(place.File, {0, line, start, end});
  };
  if (index) {
    for (const Diagnostic& d : index->Diagnostics) {
      if (d.Place.File != path) continue;
      json item = {{"range", range_of(d.Place)},
                   {"severity", d.Level == Severity::kError     ? 1
                                : d.Level == Severity::kWarning ? 2
                                                                : 3},
                   {"source", "tavro"},
                   {"message", d.Text}};
      if (!d.Rule.empty()) item["code"] = d.Rule;
      if (!d.Notes.empty()) {
        json related = json::array();
        for (const DiagnosticNote& note : d.Notes)
          related.push_back({{"location", {{"uri", UriOf(note.Place.File)}, {"range", range_of(note.Place)}}},
                             {"message", note.Text}});
        item["relatedInformation"] = related;
      }
      list.push_back(std::move(item));
    }
  }
  json params = {{"uri", UriOf(path)}, {"diagnostics", list}};
  if (auto it = Documents.find(path); it != Documents.end()) params["version"] = it->second.Text.Version();
  Notify("textDocument/publishDiagnostics", std::move(params));
}

std::optional<LanguageServer::Spot> LanguageServer::SpotOf(const json& params, const json& id) {
  const std::string uri = params.at("textDocument").at("uri");
  std::optional<std::string> path = PathOfUri(uri);
  if (!path || (!Documents.count(*path) && !Disk.Exists(*path))) {
    RespondError(id, kInvalidParams, "unknown document " + uri);
    return std::nullopt;
  }
  Spot spot;
  spot.Path = *path;
  spot.Index = IndexFor(*path);
  if (!spot.Index) {
    Changed(*path, true);
    spot.Index = IndexFor(*path);
  }
  if (!spot.Index || spot.Index->FileNumber(*path) < 0) {
    RespondError(id, kInvalidParams, "no program covers " + uri);
    return std::nullopt;
  }
  spot.File = static_cast<uint32_t>(spot.Index->FileNumber(*path));
  if (params.contains("position")) {
    spot.Line = params["position"].at("line");
    const uint32_t character = params["position"].at("character");
    spot.Column = static_cast<uint32_t>(ByteOffsetOfUnits(LineOf(*path, spot.Line), character));
  }
  return spot;
}
