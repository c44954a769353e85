#include "compiler/source/source_lines.h"

#include <algorithm>
#include <cstring>

#include "compiler/source/byte_search.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kEndOfFile = '\x1A';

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

// Past the first eight bytes. The
// library's search for one byte is far faster than one for either of two:
// find the LF, then a CR before it (in a CR LF file, the byte before it).
// Only within a short window, so that a file of lone CRs is not searched
// to its end for every line; past it, both bytes are searched at once.
size_t SourceLines::LongLineEnd(size_t start) const {
  constexpr size_t kWindow = 512;
  const std::string_view text = Text;
  const char* from = text.data() + start;
  const void* lf = std::memchr(from, '\n', std::min(text.size() - start, kWindow));
  if (!lf) return FindFirstOf<'\r', '\n'>(text, start);
  const size_t length = static_cast<size_t>(static_cast<const char*>(lf) - from);
  const void* cr = std::memchr(from, '\r', length);
  return start + (cr ? static_cast<size_t>(static_cast<const char*>(cr) - from) : length);
}
