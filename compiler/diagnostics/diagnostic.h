#pragma once
// One report of the compile for a person, an editor or CI: where it is, how
// bad it is, what it says, and the places that explain it. Errors carry the
// text of the error list; warnings carry the name that switches them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// A place in a source file. Line and column count from 1; 0: not known.
struct SourcePlace {
  std::string File;  // as the user would open it
  uint32_t Line = 0;
  uint32_t Column = 0;
};

// A place whose file text someone else keeps: what the compile loop hands
// to the readers of each statement without copying the file's name.
struct PlaceView {
  std::string_view File;
  uint32_t Line = 0;
  uint32_t Column = 0;
  SourcePlace Owned() const { return {std::string(File), Line, Column}; }
};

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
