#include "compiler/source/source_lines.h"

#include "compiler/source/byte_search.h"

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kEndOfFile = '\x1A';
}  // namespace

SourceLines::SourceLines(std::string text) : owned_(std::make_unique<const std::string>(std::move(text))) {
  text_ = *owned_;
  Skip();
}

SourceLines SourceLines::Of(std::string_view text) {
  SourceLines lines;
  lines.text_ = text;
  lines.Skip();
  return lines;
}

void SourceLines::Skip() {
  if (!text_.empty() && text_.back() == kEndOfFile) text_.remove_suffix(1);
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
  return text_.substr(start, end - start);
}
