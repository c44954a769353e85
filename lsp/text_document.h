#pragma once
// The text of a document as the editor holds it, with the positions of the
// protocol: lines from 0 and columns in UTF-16 code units. The index of a
// compile counts columns in bytes; the two meet here. A byte that is not
// part of valid UTF-8 (a program saved in a Windows code page) counts as
// one unit, as an editor that shows it as one replacement character does.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TextPosition {
  uint32_t Line = 0;
  uint32_t Column = 0;  // UTF-16 units
};

class TextDocument {
 public:
  TextDocument() = default;
  TextDocument(std::string text, int version) : Text_(std::move(text)), Version_(version) { IndexLines(); }

  const std::string& Text() const { return Text_; }
  int Version() const { return Version_; }
  uint32_t LineCount() const { return static_cast<uint32_t>(LineStarts.size()); }
  // Line `n` without its line end; empty past the end.
  std::string_view Line(uint32_t n) const;

  // Byte offset into Text of a position; positions past a line's end or the
  // last line are clamped, as the protocol asks.
  std::size_t Offset(TextPosition p) const;
  // The UTF-16 column of byte column `byte_column` of line `line`.
  uint32_t Utf16Column(uint32_t line, uint32_t byte_column) const;

  // Replaces the text between two positions (an incremental change).
  void Replace(TextPosition from, TextPosition to, std::string_view text, int version);
  void ReplaceAll(std::string text, int version);

 private:
  void IndexLines();

  std::string Text_;
  int Version_ = 0;
  std::vector<std::size_t> LineStarts;
};

// UTF-16 units of the first `bytes` bytes of `line`, and the inverse (the
// byte where unit `units` begins, clamped to the line).
uint32_t Utf16Length(std::string_view line, std::size_t bytes);
std::size_t ByteOffsetOfUnits(std::string_view line, uint32_t units);
