#pragma once
// Lines of a source file held in memory. CR LF, a lone CR and a lone LF each
// end a line, so files saved on any system read the same; every other byte,
// NUL included, belongs to the line. A UTF-8 byte-order mark before the first
// line and a DOS end-of-file byte (0x1A) as the file's last byte belong to
// no line: editors add them, and a 0x1A alone on the last line is no line.
#include <memory>
#include <string>
#include <string_view>

class SourceLines {
 public:
  SourceLines() = default;
  // The lines of a text kept here.
  explicit SourceLines(std::string text);
  // The lines of a text that the caller keeps alive while they are read
  // (a mapped source file: no copy of it is made).
  static SourceLines Of(std::string_view text);

  bool AtEnd() const { return Pos >= Text.size(); }
  // The next line without its line end. `reached_end` tells whether the read
  // consumed the last byte of the file. A blank line is read inline: most
  // programs hold more blank lines and remarks than statements.
  std::string_view ReadLine(bool& reached_end) {
    if (Pos < Text.size() && Text[Pos] == '\r' && Pos + 1 < Text.size() && Text[Pos + 1] == '\n') {
      Pos += 2;
      reached_end = AtEnd();
      return Text.substr(Pos - 2, 0);
    }
    return ReadAnyLine(reached_end);
  }

 private:
  void Skip();  // the byte-order mark and the end-of-file byte
  std::string_view ReadAnyLine(bool& reached_end);

  std::unique_ptr<const std::string> Owned;  // on the heap: Text survives a move
  std::string_view Text;
  size_t Pos = 0;
};
