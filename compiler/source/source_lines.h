#pragma once
// Lines of a source file held in memory. CR LF, a lone CR and a lone LF each
// end a line, so files saved on any system read the same; every other byte,
// NUL included, belongs to the line. A UTF-8 byte-order mark before the first
// line and a DOS end-of-file byte (0x1A) as the file's last byte belong to
// no line: editors add them, and a 0x1A alone on the last line is no line.
#include <string>
#include <string_view>

class SourceLines {
 public:
  SourceLines() = default;
  explicit SourceLines(std::string text);

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The next line without its line end. `reached_end` tells whether the read
  // consumed the last byte of the file.
  std::string_view ReadLine(bool& reached_end);

 private:
  std::string text_;
  size_t pos_ = 0;
};
