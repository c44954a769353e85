#include "compiler/source/source_lines.h"

#include <algorithm>
#include <cstring>

#include "compiler/source/byte_search.h"

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kEndOfFile = '\x1A';
// The position of the first CR or LF from `start`, or the text's size. The
// library's search for one byte is far faster than one for either of two:
// find the LF, then a CR before it (in a CR LF file, the byte before it).
// Only within a short window, so that a file of lone CRs is not searched
// to its end for every line; past it, both bytes are searched at once.
size_t LineEnd(std::string_view text, size_t start) {
  constexpr size_t kWindow = 512;
  const char* from = text.data() + start;
  const void* lf = std::memchr(from, '\n', std::min(text.size() - start, kWindow));
  if (!lf) return FindFirstOf<'\r', '\n'>(text, start);
  const size_t length = static_cast<size_t>(static_cast<const char*>(lf) - from);
  const void* cr = std::memchr(from, '\r', length);
  return start + (cr ? static_cast<size_t>(static_cast<const char*>(cr) - from) : length);
}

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
  const size_t end = LineEnd(text_, start);
  pos_ = end;
  if (pos_ < text_.size()) {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }
  reached_end = AtEnd();
  return text_.substr(start, end - start);
}
