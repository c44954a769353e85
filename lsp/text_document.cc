#include "lsp/text_document.h"

#include <algorithm>

namespace {

// The length of the UTF-8 sequence starting at `s[i]` and its UTF-16 units;
// an invalid or cut-off sequence is one byte of one unit.
std::pair<std::size_t, uint32_t> CodePoint(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return {1, 1};
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return {1, 1};
  return {n, n == 4 ? 2u : 1u};
}

}  // namespace

uint32_t Utf16Length(std::string_view line, std::size_t bytes) {
  bytes = std::min(bytes, line.size());
  uint32_t units = 0;
  for (std::size_t i = 0; i < bytes;) {
    auto [n, u] = CodePoint(line, i);
    i += n;
    units += u;
  }
  return units;
}

std::size_t ByteOffsetOfUnits(std::string_view line, uint32_t units) {
  std::size_t i = 0;
  while (i < line.size() && units > 0) {
    auto [n, u] = CodePoint(line, i);
    if (u > units) break;  // inside a surrogate pair: stay before it
    i += n;
    units -= u;
  }
  return i;
}

void TextDocument::IndexLines() {
  LineStarts.assign(1, 0);
  for (std::size_t i = Text_.find('\n'); i != std::string::npos; i = Text_.find('\n', i + 1))
    LineStarts.push_back(i + 1);
}

std::string_view TextDocument::Line(uint32_t n) const {
  if (n >= LineStarts.size()) return {};
  std::size_t start = LineStarts[n];
  std::size_t end = n + 1 < LineStarts.size() ? LineStarts[n + 1] - 1 : Text_.size();
  if (end > start && Text_[end - 1] == '\r') --end;
  return std::string_view(Text_).substr(start, end - start);
}

std::size_t TextDocument::Offset(TextPosition p) const {
  if (p.Line >= LineStarts.size()) return Text_.size();
  return LineStarts[p.Line] + ByteOffsetOfUnits(Line(p.Line), p.Column);
}

uint32_t TextDocument::Utf16Column(uint32_t line, uint32_t byte_column) const {
  return Utf16Length(Line(line), byte_column);
}

void TextDocument::Replace(TextPosition from, TextPosition to, std::string_view text, int version) {
  std::size_t a = Offset(from), b = Offset(to);
  if (b < a) std::swap(a, b);
  Text_.replace(a, b - a, text);
  Version_ = version;
  // Only the lines from the change on move; those before it keep their starts.
  std::size_t first = from.Line < to.Line ? from.Line : to.Line;
  first = std::min<std::size_t>(first, LineStarts.size() - 1);
  LineStarts.resize(first + 1);
  for (std::size_t i = Text_.find('\n', LineStarts[first]); i != std::string::npos;
       i = Text_.find('\n', i + 1))
    LineStarts.push_back(i + 1);
}

void TextDocument::ReplaceAll(std::string text, int version) {
  Text_ = std::move(text);
  Version_ = version;
  IndexLines();
}
