#pragma once
// Diagnostics as the lines a terminal and an editor read:
//   FILE:LINE:COL: warning: TEXT [-Wname]
//   FILE:LINE:COL: note: TEXT
// LINE and COL are left out where they are not known.
#include <string>

#include "compiler/diagnostics/diagnostic.h"

// The lines of `d` and its notes, each ended by "\n".
std::string DiagnosticLines(const Diagnostic& d);
// The same appended to `text`: a compile may report thousands.
void AppendDiagnosticLines(std::string& text, const Diagnostic& d);
void AppendDiagnosticLines(std::string& text, const DiagnosticView& d);
// The most bytes the lines of `d` take, and the lines written at `out`,
// which has room for that many: returns their end.
size_t DiagnosticLinesAtMost(const DiagnosticView& d);
char* WriteDiagnosticLines(char* out, const DiagnosticView& d);

// The lines of warnings alike (DiagnosticSink::ReportAlike) written one after
// another: the parts they share are put together once.
class AlikeLines {
 public:
  explicit AlikeLines(const DiagnosticView& model);
  // The most bytes the line of `a` takes, and the line written at `out`,
  // which has room for that many: returns its end. Only for an Alike with
  // both line and column.
  size_t AtMost(const Alike& a) const { return Shared + 2 * 10 + 1 + a.Middle.size() + 3 * kStep; }
  char* Write(char* out, const Alike& a) const;

  // The shared parts are copied a step at a time, each part from a text
  // with room for its last step: a line takes a few moves, no call.
  static constexpr size_t kStep = 16;

 private:
  struct Part {
    std::string Text;  // with kStep bytes after it
    size_t Size = 0;
    explicit Part(std::string text);
  };
  Part Head;    // "FILE:"
  Part Before;  // after the column: ": warning: " Text[0]
  Part After;   // Text[2] " [-Wrule]\n"
  size_t Shared = 0;
};
