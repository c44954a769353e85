#include "compiler/driver/source_lines.h"

#include <algorithm>
#include <cstring>

size_t SourceLines::NextOf(char ch, size_t& found) const {
  if (found == kUnknown || found < pos_) {
    const void* at = std::memchr(text_.data() + pos_, ch, text_.size() - pos_);
    found = at ? static_cast<size_t>(static_cast<const char*>(at) - text_.data()) : text_.size();
  }
  return found;
}

std::string_view SourceLines::ReadLine(bool& reached_end) {
  const size_t start = pos_;
  const size_t end = std::min(NextOf('\r', nextCr_), NextOf('\n', nextLf_));
  pos_ = end;
  if (pos_ < text_.size()) {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }
  reached_end = AtEnd();
  return std::string_view(text_).substr(start, end - start);
}
