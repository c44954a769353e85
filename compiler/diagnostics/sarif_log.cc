#include "compiler/diagnostics/sarif_log.h"

#include "compiler/diagnostics/error_kinds.h"
#include "compiler/diagnostics/json_text.h"
#include "compiler/diagnostics/warning_names.h"

namespace {

// The base of the relative file names: the folder the run was started in.
constexpr const char* kStartFolderId = "STARTFOLDER";

std::string Message(const std::string& text) { return "{\"text\":" + JsonString(text) + "}"; }

std::string Level(Severity s) { return std::string("\"") + SeverityName(s) + "\""; }

bool IsRelative(const std::string& uri) { return !uri.starts_with("file:"); }

// `based`: relative names have the start folder as their base.
std::string ArtifactLocation(const std::string& path, bool based) {
  const std::string uri = FileUri(path);
  std::string text = "{\"uri\":" + JsonString(uri);
  if (based && IsRelative(uri)) text += ",\"uriBaseId\":" + JsonString(kStartFolderId);
  return text + "}";
}

std::string PhysicalLocation(const SourcePlace& p, bool based) {
  std::string text = "{\"artifactLocation\":" + ArtifactLocation(p.File, based);
  if (p.Line != 0) {
    text += ",\"region\":{\"startLine\":" + std::to_string(p.Line);
    if (p.Column != 0) text += ",\"startColumn\":" + std::to_string(p.Column);
    text += "}";
  }
  return text + "}";
}

template <class Items, class Write>
std::string List(const Items& items, Write write) {
  std::string text = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) text += ",";
    text += write(items[i], i);
  }
  return text + "]";
}

// The rule's friendly name: its id in PascalCase ("double-coil": "DoubleCoil"),
// with its level after a single word, since a name must not repeat the id
// ("unreachable": "UnreachableWarning").
std::string FriendlyName(std::string_view id, std::string_view level) {
  std::string name;
  bool start = true;
  for (char ch : id) {
    if (ch == '-') {
      start = true;
      continue;
    }
    name += start && ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    start = false;
  }
  if (id.find('-') == std::string_view::npos) name += level == "error" ? "Error" : "Warning";
  return name;
}

std::string Rule(const char* id, const char* summary, const char* description, const char* help,
                 const char* level) {
  return std::string("{\"id\":") + JsonString(id) + ",\"name\":" + JsonString(FriendlyName(id, level)) +
         ",\"shortDescription\":" + Message(summary) + ",\"fullDescription\":" + Message(description) +
         ",\"help\":" + Message(help) + ",\"defaultConfiguration\":{\"level\":\"" + level + "\"}}";
}

// The warnings first, so that a warning's index is its row's; the kinds of
// error after them.
std::string Rules() {
  std::string text = "[";
  for (const WarningRow& row : WarningRows()) {
    if (text.size() > 1) text += ",";
    text += Rule(row.Name, row.Summary, row.Description, row.Help, "warning");
  }
  for (const ErrorKindRow& row : ErrorKindRows())
    text += "," + Rule(row.Id, row.Summary, row.Description, row.Help, "error");
  return text + "]";
}

std::string RuleOf(const Diagnostic& d) {
  size_t index;
  const char* id;
  if (const WarningRow* row = FindWarning(d.Rule)) {
    index = static_cast<size_t>(row->Id);
    id = row->Name;
  } else {
    const size_t kind = ErrorKindOf(d.Text);
    index = WarningRows().size() + kind;
    id = ErrorKindRows()[kind].Id;
  }
  return "\"ruleId\":" + JsonString(id) + ",\"ruleIndex\":" + std::to_string(index) + ",";
}

std::string Result(const Diagnostic& d, bool based) {
  std::string text = "{" + RuleOf(d);
  text += "\"level\":" + Level(d.Level) + ",\"message\":" + Message(d.Text);
  text += ",\"locations\":[{\"physicalLocation\":" + PhysicalLocation(d.Place, based) + "}]";
  if (!d.Notes.empty()) {
    text += ",\"relatedLocations\":" + List(d.Notes, [based](const DiagnosticNote& note, size_t i) {
              return "{\"id\":" + std::to_string(i) +
                     ",\"physicalLocation\":" + PhysicalLocation(note.Place, based) +
                     ",\"message\":" + Message(note.Text) + "}";
            });
  }
  return text + "}";
}

// An absolute folder as a URI that ends in '/', as a base must.
std::string FolderUri(const std::string& folder) {
  std::string uri = FileUri(folder);
  if (!uri.ends_with('/')) uri += '/';
  return uri;
}

std::string Invocation(const SarifRun& run) {
  std::string text = "{\"executionSuccessful\":";
  text += run.Successful ? "true" : "false";
  text += ",\"exitCode\":" + std::to_string(run.ExitCode);
  if (!run.StartFolder.empty())
    text += ",\"workingDirectory\":{\"uri\":" + JsonString(FolderUri(run.StartFolder)) + "}";
  if (!run.Notifications.empty()) {
    text +=
        ",\"toolExecutionNotifications\":" + List(run.Notifications, [](const SarifNotification& n, size_t) {
          return "{\"level\":" + Level(n.Level) + ",\"message\":" + Message(n.Text) + "}";
        });
  }
  return text + "}";
}

}  // namespace

std::string SarifLog(const SarifRun& run) {
  std::string text = "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\",";
  text += "\"runs\":[{\"tool\":{\"driver\":{\"name\":" + JsonString(run.ToolName) +
          ",\"fullName\":" + JsonString(run.FullName) + ",\"version\":" + JsonString(run.Version);
  if (!run.SemanticVersion.empty()) text += ",\"semanticVersion\":" + JsonString(run.SemanticVersion);
  if (!run.InformationUri.empty()) text += ",\"informationUri\":" + JsonString(run.InformationUri);
  text += ",\"rules\":" + Rules() + "}}";
  text += ",\"invocations\":[" + Invocation(run) + "]";
  if (!run.StartFolder.empty()) {
    text += ",\"originalUriBaseIds\":{" + JsonString(kStartFolderId) +
            ":{\"uri\":" + JsonString(FolderUri(run.StartFolder)) + "}}";
  }
  text += ",\"results\":" + List(run.Results, [&run](const Diagnostic& d, size_t) {
            return Result(d, !run.StartFolder.empty());
          });
  return text + "}]}\n";
}
