#include "compiler/driver/source_lines.h"

#include "compiler/driver/byte_search.h"

std::string_view SourceLines::ReadLine(bool& reached_end) {
  const size_t start = pos_;
  const size_t end = FindFirstOf<'\r', '\n'>(text_, start);
  pos_ = end;
  if (pos_ < text_.size()) {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }
  reached_end = AtEnd();
  return std::string_view(text_).substr(start, end - start);
}
