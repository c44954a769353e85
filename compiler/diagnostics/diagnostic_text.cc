#include "compiler/diagnostics/diagnostic_text.h"

#include <charconv>
#include <cstring>

namespace {

constexpr size_t kNumberAtMost = 10;  // digits of a uint32_t

// The most a place takes: "FILE:LINE:COL: ".
size_t PlaceAtMost(const PlaceView& p) { return p.File.size() + 2 * (1 + kNumberAtMost) + 2; }

// Writes into room that the caller has made: the size of a diagnostic's
// lines is known before they are written, so the text grows once.
class Writer {
 public:
  explicit Writer(char* at) : At(at) {}
  char* End() const { return At; }
  void Put(std::string_view s) {
    if (s.empty()) return;  // an empty view may hold no pointer
    std::memcpy(At, s.data(), s.size());
    At += s.size();
  }
  void Put(char c) { *At++ = c; }
  void Number(uint32_t n) { At = std::to_chars(At, At + kNumberAtMost, n).ptr; }
  void Place(const PlaceView& p) {
    Put(p.File);
    if (p.Line != 0) {
      Put(':');
      Number(p.Line);
      if (p.Column != 0) {
        Put(':');
        Number(p.Column);
      }
    }
    Put(": ");
  }

 private:
  char* At;
};

}  // namespace

std::string DiagnosticLines(const Diagnostic& d) {
  std::string text;
  AppendDiagnosticLines(text, d);
  return text;
}

void AppendDiagnosticLines(std::string& text, const Diagnostic& d) { AppendDiagnosticLines(text, ViewOf(d)); }

void AppendDiagnosticLines(std::string& text, const DiagnosticView& d) {
  const size_t start = text.size();
  text.resize(start + DiagnosticLinesAtMost(d));
  text.resize(static_cast<size_t>(WriteDiagnosticLines(text.data() + start, d) - text.data()));
}

size_t DiagnosticLinesAtMost(const DiagnosticView& d) {
  size_t most = PlaceAtMost(d.Place) + 7 + 2 + d.Text[0].size() + d.Text[1].size() + d.Text[2].size() + 10 +
                d.Rule.size() + 2;
  for (const DiagnosticNote& note : d.Notes)
    most += note.Place.File.size() + 2 * (1 + kNumberAtMost) + 2 + 6 + note.Text.size() + 1;
  return most;
}

char* WriteDiagnosticLines(char* at, const DiagnosticView& d) {
  Writer out(at);
  out.Place(d.Place);
  out.Put(SeverityName(d.Level));
  out.Put(": ");
  for (std::string_view piece : d.Text) out.Put(piece);
  if (!d.Rule.empty()) {
    out.Put(d.Level == Severity::kError ? std::string_view(" [-Werror=") : std::string_view(" [-W"));
    out.Put(d.Rule);
    out.Put(']');
  }
  out.Put('\n');
  for (const DiagnosticNote& note : d.Notes) {
    out.Place({note.Place.File, note.Place.Line, note.Place.Column});
    out.Put("note: ");
    out.Put(note.Text);
    out.Put('\n');
  }
  return out.End();
}

namespace {

std::string RuleTail(const DiagnosticView& d) {
  std::string tail(d.Text[2]);
  if (!d.Rule.empty())
    tail.append(d.Level == Severity::kError ? " [-Werror=" : " [-W").append(d.Rule).append("]");
  return tail + "\n";
}

// Copies `size` bytes a step at a time; `from` and `to` have room for the last step.
char* CopyInSteps(char* to, const char* from, size_t size) {
  for (size_t i = 0; i < size; i += AlikeLines::kStep) std::memcpy(to + i, from + i, AlikeLines::kStep);
  return to + size;
}

}  // namespace

AlikeLines::Part::Part(std::string text) : Text(std::move(text)), Size(Text.size()) {
  Text.append(kStep, '\0');
}

AlikeLines::AlikeLines(const DiagnosticView& model)
    : Head(std::string(model.Place.File) + ":"),
      Before(std::string(": ") + SeverityName(model.Level) + ": " + std::string(model.Text[0])),
      After(RuleTail(model)),
      Shared(Head.Size + Before.Size + After.Size) {}

char* AlikeLines::Write(char* at, const Alike& a) const {
  Writer out(CopyInSteps(at, Head.Text.data(), Head.Size));
  out.Number(a.Line);
  out.Put(':');
  out.Number(a.Column);
  out = Writer(CopyInSteps(out.End(), Before.Text.data(), Before.Size));
  out.Put(a.Middle);
  return CopyInSteps(out.End(), After.Text.data(), After.Size);
}
