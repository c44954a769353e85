#include "compiler/driver/source_lines.h"

std::string_view SourceLines::ReadLine(bool& reached_end) {
  const size_t start = pos_;
  size_t end = text_.find_first_of("\r\n", start);
  if (end == std::string::npos) end = text_.size();
  pos_ = end;
  if (pos_ < text_.size()) {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }
  reached_end = AtEnd();
  return std::string_view(text_).substr(start, end - start);
}
