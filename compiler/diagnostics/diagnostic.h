#pragma once
// One report of the compile for a person, an editor or CI: where it is, how
// bad it is, what it says, and the places that explain it. Errors carry the
// text of the error list; warnings carry the name that switches them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/source/source_place.h"

enum class Severity { kError, kWarning, kNote };

// "error", "warning" or "note": the word of the text lines and SARIF's level.
inline const char* SeverityName(Severity s) {
  switch (s) {
    case Severity::kWarning: return "warning";
    case Severity::kNote: return "note";
    case Severity::kError: break;
  }
  return "error";
}

struct DiagnosticNote {
  SourcePlace Place;
  std::string Text;
};

struct Diagnostic {
  SourcePlace Place;
  Severity Level = Severity::kError;
  std::string Text;
  std::vector<DiagnosticNote> Notes;
  std::string Rule;  // a warning's name ("double-coil"); empty for errors
};
