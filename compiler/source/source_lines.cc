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

SourceLines::SourceLines(std::string text) : Owned(std::make_unique<const std::string>(std::move(text))) {
  Text = *Owned;
  Skip();
}

SourceLines SourceLines::Of(std::string_view text) {
  SourceLines lines;
  lines.Text = text;
  lines.Skip();
  return lines;
}

void SourceLines::Skip() {
  if (!Text.empty() && Text.back() == kEndOfFile) Text.remove_suffix(1);
  if (Text.starts_with(kByteOrderMark)) Pos = kByteOrderMark.size();
}

std::string_view SourceLines::ReadAnyLine(bool& reached_end) {
  const size_t start = Pos;
  const size_t end = LineEnd(Text, start);
  Pos = end;
  if (Pos < Text.size()) {
    if (Text[Pos] == '\r' && Pos + 1 < Text.size() && Text[Pos + 1] == '\n') ++Pos;
    ++Pos;
  }
  reached_end = AtEnd();
  return Text.substr(start, end - start);
}
