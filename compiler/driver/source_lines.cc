#include "compiler/driver/source_lines.h"

std::string_view SourceLines::ReadLine(bool& reached_end) {
  const size_t start = pos_;
  // A plain loop: find_first_of calls memchr once per character.
  size_t end = start;
  while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
  pos_ = end;
  if (pos_ < text_.size()) {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }
  reached_end = AtEnd();
  return std::string_view(text_).substr(start, end - start);
}
