#pragma once
// Lines of a source file held in memory. CR LF, a lone CR and a lone LF each
// end a line, so files saved on any system read the same; every other byte,
// NUL included, belongs to the line.
#include <string>
#include <string_view>

class SourceLines {
 public:
  SourceLines() = default;
  explicit SourceLines(std::string text) : text_(std::move(text)) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The next line without its line end. `reached_end` tells whether the read
  // consumed the last byte of the file.
  std::string_view ReadLine(bool& reached_end);

 private:
  // The next CR or LF at or after the current line, found with memchr and
  // kept until the reading passes it, so that no byte is searched twice
  // (a file with only one kind of line end would otherwise be searched to
  // its end on every line).
  size_t NextOf(char ch, size_t& found) const;

  std::string text_;
  size_t pos_ = 0;
  size_t nextCr_ = kUnknown, nextLf_ = kUnknown;
  static constexpr size_t kUnknown = static_cast<size_t>(-1);
};
