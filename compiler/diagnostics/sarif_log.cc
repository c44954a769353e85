#include "compiler/diagnostics/sarif_log.h"

#include "compiler/diagnostics/json_text.h"
#include "compiler/diagnostics/warning_names.h"

namespace {

std::string Message(const std::string& text) { return "{\"text\":" + JsonString(text) + "}"; }

std::string Level(Severity s) { return std::string("\"") + SeverityName(s) + "\""; }

std::string PhysicalLocation(const SourcePlace& p) {
  std::string text = "{\"artifactLocation\":{\"uri\":" + JsonString(FileUri(p.File)) + "}";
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

std::string Rules() {
  std::span<const WarningRow> rows = WarningRows();
  return List(rows, [](const WarningRow& row, size_t) {
    return std::string("{\"id\":") + JsonString(row.Name) + ",\"shortDescription\":" + Message(row.Summary) +
           ",\"defaultConfiguration\":{\"level\":\"warning\"}}";
  });
}

std::string Result(const Diagnostic& d) {
  std::string text = "{";
  if (const WarningRow* row = FindWarning(d.Rule)) {
    text += "\"ruleId\":" + JsonString(row->Name) +
            ",\"ruleIndex\":" + std::to_string(static_cast<int>(row->Id)) + ",";
  }
  text += "\"level\":" + Level(d.Level) + ",\"message\":" + Message(d.Text);
  text += ",\"locations\":[{\"physicalLocation\":" + PhysicalLocation(d.Place) + "}]";
  if (!d.Notes.empty()) {
    text += ",\"relatedLocations\":" + List(d.Notes, [](const DiagnosticNote& note, size_t i) {
              return "{\"id\":" + std::to_string(i) +
                     ",\"physicalLocation\":" + PhysicalLocation(note.Place) +
                     ",\"message\":" + Message(note.Text) + "}";
            });
  }
  return text + "}";
}

std::string Invocation(const SarifRun& run) {
  std::string text = "{\"executionSuccessful\":";
  text += run.Successful ? "true" : "false";
  text += ",\"exitCode\":" + std::to_string(run.ExitCode);
  // After a good run a box only sums up the results; otherwise it says why the run failed.
  const std::string level = run.Successful ? "\"note\"" : "\"error\"";
  if (!run.Notifications.empty()) {
    text +=
        ",\"toolExecutionNotifications\":" + List(run.Notifications, [&level](const std::string& n, size_t) {
          return "{\"level\":" + level + ",\"message\":" + Message(n) + "}";
        });
  }
  return text + "}";
}

}  // namespace

std::string SarifLog(const SarifRun& run) {
  std::string text = "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\",";
  text += "\"runs\":[{\"tool\":{\"driver\":{\"name\":" + JsonString(run.ToolName) +
          ",\"fullName\":" + JsonString(run.FullName) + ",\"version\":" + JsonString(run.Version) +
          ",\"rules\":" + Rules() + "}}";
  text += ",\"invocations\":[" + Invocation(run) + "]";
  text += ",\"results\":" + List(run.Results, [](const Diagnostic& d, size_t) { return Result(d); });
  return text + "}]}\n";
}
