#include "compiler/diagnostics/diagnostic_text.h"

namespace {

std::string PlacePrefix(const SourcePlace& p) {
  std::string text = p.File;
  if (p.Line != 0) {
    text += ":" + std::to_string(p.Line);
    if (p.Column != 0) text += ":" + std::to_string(p.Column);
  }
  return text + ": ";
}

}  // namespace

std::string DiagnosticLines(const Diagnostic& d) {
  std::string text = PlacePrefix(d.Place) + SeverityName(d.Level) + ": " + d.Text;
  if (!d.Rule.empty()) text += (d.Level == Severity::kError ? " [-Werror=" : " [-W") + d.Rule + "]";
  text += "\n";
  for (const DiagnosticNote& note : d.Notes) text += PlacePrefix(note.Place) + "note: " + note.Text + "\n";
  return text;
}
