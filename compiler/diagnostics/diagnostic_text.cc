#include "compiler/diagnostics/diagnostic_text.h"

#include <charconv>

namespace {

void AppendNumber(std::string& text, uint32_t n) {
  char digits[10];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

void AppendPlace(std::string& text, const SourcePlace& p) {
  text += p.File;
  if (p.Line != 0) {
    text += ':';
    AppendNumber(text, p.Line);
    if (p.Column != 0) {
      text += ':';
      AppendNumber(text, p.Column);
    }
  }
  text += ": ";
}

}  // namespace

std::string DiagnosticLines(const Diagnostic& d) {
  std::string text;
  text.reserve(128 + d.Text.size());
  AppendDiagnosticLines(text, d);
  return text;
}

void AppendDiagnosticLines(std::string& text, const Diagnostic& d) {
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
}
