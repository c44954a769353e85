#include "compiler/source/source_lines.h"

#include "compiler/source/byte_search.h"

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kEndOfFile = '\x1A';
}  // namespace

SourceLines::SourceLines(std::string text) : text_(std::move(text)) {
  if (!text_.empty() && text_.back() == kEndOfFile) text_.pop_back();
  if (text_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
}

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
