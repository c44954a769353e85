#include "compiler/diagnostics/diagnostic_text.h"

namespace {

// Appended in place: a compile may report thousands of diagnostics.
void AppendPlace(std::string& text, const SourcePlace& p) {
  text += p.File;
  if (p.Line != 0) {
    text += ':';
    text += std::to_string(p.Line);
    if (p.Column != 0) {
      text += ':';
      text += std::to_string(p.Column);
    }
  }
  text += ": ";
}

}  // namespace

std::string DiagnosticLines(const Diagnostic& d) {
  std::string text;
  text.reserve(128 + d.Text.size());
  AppendPlace(text, d.Place);
  text += SeverityName(d.Level);
  text += ": ";
  text += d.Text;
  if (!d.Rule.empty()) {
    text += d.Level == Severity::kError ? " [-Werror=" : " [-W";
    text += d.Rule;
    text += ']';
  }
  text += '\n';
  for (const DiagnosticNote& note : d.Notes) {
    AppendPlace(text, note.Place);
    text += "note: ";
    text += note.Text;
    text += '\n';
  }
  return text;
}
