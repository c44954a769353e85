#pragma once
// Lines of a source file held in memory. CR LF, a lone CR and a lone LF each
// end a line, so files saved on any system read the same; every other byte,
// NUL included, belongs to the line. A UTF-8 byte-order mark before the first
// line and a DOS end-of-file byte (0x1A) as the file's last byte belong to
// no line: editors add them, and a 0x1A alone on the last line is no line.
#include <bit>
#include <memory>
#include <string>
#include <string_view>

#include "compiler/source/byte_search.h"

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
  // consumed the last byte of the file. Inline: it runs for every line.
  std::string_view ReadLine(bool& reached_end) {
    const size_t start = Pos;
    const size_t end = LineEnd(start);
    Pos = end;
    if (Pos < Text.size()) {
      if (Text[Pos] == '\r' && Pos + 1 < Text.size() && Text[Pos + 1] == '\n') ++Pos;
      ++Pos;
    }
    reached_end = AtEnd();
    return Text.substr(start, end - start);
  }

 private:
  void Skip();  // the byte-order mark and the end-of-file byte
  // The position of the first CR or LF from `start`, or the text's size. A
  // short line ends within its first eight bytes: one word test.
  size_t LineEnd(size_t start) const {
    if (start < Text.size() && (Text[start] == '\r' || Text[start] == '\n')) return start;  // a blank line
    if (Text.size() - start >= 8) {
      if (const uint64_t found = byte_search::Matches<'\r', '\n'>(Text.data() + start))
        return start + static_cast<size_t>(std::countr_zero(found)) / 8;
    }
    return LongLineEnd(start);
  }
  size_t LongLineEnd(size_t start) const;

  std::unique_ptr<const std::string> Owned;  // on the heap: Text survives a move
  std::string_view Text;
  size_t Pos = 0;
};
