#include "compiler/source/source_lines.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "compiler/source/byte_search.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kEndOfFile = '\x1A';

// A text read whole, handed out in pieces.
class TextStream : public ByteStream {
 public:
  explicit TextStream(std::string text) : Text(std::move(text)) {}
  std::optional<size_t> Read(char* into, size_t size) override {
    const size_t n = std::min(size, Text.size() - Pos);
    std::memcpy(into, Text.data() + Pos, n);
    Pos += n;
    return n;
  }

 private:
  std::string Text;
  size_t Pos = 0;
};

}  // namespace

SourceLines::SourceLines(std::unique_ptr<ByteStream> bytes, Keep keep, size_t piece)
    : Bytes(std::move(bytes)),
      Kept(keep),
      Piece(piece                     ? piece
            : keep == Keep::kLastLine ? kPiece
                                      : kKeptPiece),
      Ended(false) {
  Allocate(Piece);
  // Enough to tell the byte-order mark: when the file is that short, its
  // end is known, and the end-of-file byte has gone first, as it always
  // has (a file of the mark's first two bytes and 0x1A holds those two).
  while (!Ended && Filled < kByteOrderMark.size() + 1) Fill();
  if (std::string_view(Buffer, Filled).starts_with(kByteOrderMark)) Pos = kByteOrderMark.size();
}

SourceLines::SourceLines(std::string text, Keep keep)
    : SourceLines(std::make_unique<TextStream>(std::move(text)), keep) {}

// The padding after the capacity lets a line end be searched 16 bytes a
// step up to the last byte read. Only the padding is cleared: a page of
// the buffer is touched first by the read that fills it, so a short file
// takes no more memory than it needs.
void SourceLines::Allocate(size_t capacity) {
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity + byte_search::kBlock);
  std::memset(buffer.get() + capacity, 0, byte_search::kBlock);
  const size_t kept = Filled - Pos;
  if (kept) std::memcpy(buffer.get(), Buffer + Pos, kept);
  if (Kept == Keep::kAllLines && Owned) Before.push_back(std::move(Owned));
  Owned = std::move(buffer);
  Buffer = Owned.get();
  Capacity = capacity;
  Pos = 0;
  Filled = kept;
}

void SourceLines::Fill() {
  if (Ended) return;
  const size_t kept = Filled - Pos;
  if (Kept == Keep::kLastLine) {
    if (kept == Capacity) {
      Allocate(2 * Capacity);  // a line longer than the buffer
    } else if (Pos > 0) {
      std::memmove(Buffer, Buffer + Pos, kept);
      Pos = 0;
      Filled = kept;
    }
  } else if (Filled == Capacity) {
    Allocate(std::max(Piece, 2 * kept));  // the lines read so far stay where they are
  }
  const std::optional<size_t> read = Bytes->Read(Buffer + Filled, Capacity - Filled);
  if (read && *read > 0) {
    Filled += std::min(*read, Capacity - Filled);
    return;
  }
  Ended = true;
  Failed = !read;
  Bytes.reset();
  if (Filled > Pos && Buffer[Filled - 1] == kEndOfFile) --Filled;
}

// A line is returned once the bytes after it tell whether it is the last:
// its CR may be followed by an LF, and a single byte after it may be the
// end-of-file byte.
std::string_view SourceLines::ReadAnyLine(bool& reached_end) {
  size_t from = Pos;  // no line end before it
  for (;;) {
    const size_t end = LineEnd(from);
    if (end < Filled) {
      size_t next = end + 1;
      const bool lf_may_follow = Buffer[end] == '\r' && next == Filled && !Ended;
      if (Buffer[end] == '\r' && next < Filled && Buffer[next] == '\n') ++next;
      const size_t left = Filled - next;
      if (!lf_may_follow && (Ended || left >= 2 || (left == 1 && Buffer[next] != kEndOfFile))) {
        const size_t start = Pos;
        Pos = next;
        reached_end = left == 0;
        return std::string_view(Buffer + start, end - start);
      }
    } else if (Ended) {
      const size_t start = Pos;
      Pos = Filled;
      reached_end = true;
      return std::string_view(Buffer + start, Filled - start);
    }
    const size_t searched = end - Pos;
    Fill();
    from = Pos + searched;
  }
}
