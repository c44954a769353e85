#pragma once
// One report of the compile for a person, an editor or CI: where it is, how
// bad it is, what it says, and the places that explain it. Errors carry the
// text of the error list; warnings carry the name that switches them.
#include <array>
#include <cstdint>
#include <span>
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

// A diagnostic whose texts its maker keeps, valid for one call: what a burst
// of warnings is reported as, so that each costs no record of its own where
// nothing keeps it. The text is its pieces one after another.
struct DiagnosticView {
  PlaceView Place;
  Severity Level = Severity::kWarning;
  std::array<std::string_view, 3> Text;
  std::string_view Rule;
  std::span<const DiagnosticNote> Notes;
};

// Where a burst of warnings goes. A warning like a model but for its place
// and the middle of its text (an unused label's name) is one Alike.
struct Alike {
  uint32_t Line = 0, Column = 0;
  std::string_view Middle;
};
class DiagnosticSink {
 public:
  virtual ~DiagnosticSink() = default;
  virtual void Report(const DiagnosticView& d) = 0;
  // Each of `alike` as `model` with its line, column and Text[1]; the
  // model's file, level, other texts and rule are shared, its notes none.
  virtual void ReportAlike(const DiagnosticView& model, std::span<const Alike> alike) {
    DiagnosticView d = model;
    for (const Alike& a : alike) {
      d.Place.Line = a.Line;
      d.Place.Column = a.Column;
      d.Text[1] = a.Middle;
      Report(d);
    }
  }
};

inline DiagnosticView ViewOf(const Diagnostic& d) {
  return {{d.Place.File, d.Place.Line, d.Place.Column}, d.Level, {d.Text, {}, {}}, d.Rule, d.Notes};
}

inline Diagnostic OwnedOf(const DiagnosticView& d) {
  Diagnostic owned{d.Place.Owned(), d.Level, {}, {d.Notes.begin(), d.Notes.end()}, std::string(d.Rule)};
  owned.Text.reserve(d.Text[0].size() + d.Text[1].size() + d.Text[2].size());
  for (std::string_view piece : d.Text) owned.Text += piece;
  return owned;
}
