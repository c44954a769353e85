#pragma once
// Lines of a source file. CR LF, a lone CR and a lone LF each end a line, so
// files saved on any system read the same; every other byte, NUL included,
// belongs to the line. A UTF-8 byte-order mark before the first line and a
// DOS end-of-file byte (0x1A) as the file's last byte belong to no line:
// editors add them, and a 0x1A alone on the last line is no line.
//
// The file is read in pieces as the lines are asked for. Unless every line
// is to stay valid, one buffer is reused for all of them: a compile then
// touches a few pages of memory however long the source is (each new page
// costs a fault, which costs more than reading it). A line that runs past
// the buffer's end is moved to its front; one longer than the buffer grows it.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/source/byte_search.h"

// Where SourceLines takes its bytes: a file read from its start to its end.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Up to `size` bytes into `into`: how many, 0 at the end of the file;
  // nullopt when reading failed.
  virtual std::optional<size_t> Read(char* into, size_t size) = 0;
};

class SourceLines {
 public:
  // How long the lines read stay valid.
  enum class Keep {
    kLastLine,  // until the next AtEnd or ReadLine
    kAllLines,  // while this object lives (for a reader that keeps views)
  };
  // Read at once, and the size of the buffer: one reused, or each of those
  // kept (larger: fewer of them, and a page is only taken once read into).
  static constexpr size_t kPiece = 64 * 1024;
  static constexpr size_t kKeptPiece = 1024 * 1024;

  SourceLines() = default;
  // The first piece is read here, so that ReadFailed tells at once whether
  // the file can be read at all.
  // A `piece` of 0 is the one for `keep`.
  SourceLines(std::unique_ptr<ByteStream> bytes, Keep keep, size_t piece = 0);
  // The lines of a text read whole (an included file), through the buffer
  // as a file's are.
  explicit SourceLines(std::string text, Keep keep = Keep::kAllLines);

  // May read the next piece (see Keep).
  bool AtEnd() {
    if (Filled - Pos < 2) [[unlikely]] {
      while (!Ended && Filled - Pos < 2) Fill();
    }
    return Pos >= Filled;
  }
  // The next line without its line end. `reached_end` tells whether the read
  // consumed the last byte of the file. Inline while four bytes or more
  // follow the line's end: then its CR LF is whole and it is not the last.
  // A blank line first: most programs hold more blank lines and remarks
  // than statements.
  std::string_view ReadLine(bool& reached_end) {
    reached_end = false;
    if (Filled - Pos >= 4) [[likely]] {
      uint16_t two;
      std::memcpy(&two, Buffer + Pos, 2);
      if (two == ('\r' | '\n' << 8)) {
        Pos += 2;
        return std::string_view(Buffer + Pos - 2, 0);
      }
    }
    const size_t end = LineEnd(Pos);
    if (end + 4 > Filled) return ReadAnyLine(reached_end);
    const size_t start = Pos;
    Pos = end + 1 + (Buffer[end] == '\r' && Buffer[end + 1] == '\n');
    return std::string_view(Buffer + start, end - start);
  }
  // True when a read after the first piece failed: the lines stop there,
  // the last one read with `reached_end`.
  bool ReadFailed() const { return Failed; }

 private:
  std::string_view ReadAnyLine(bool& reached_end);
  void Fill();  // reads more after the bytes not yet consumed, or sets Ended
  void Allocate(size_t capacity);
  // The first CR or LF in [from, Filled), or Filled. Bytes past Filled are
  // read (the padding, or bytes of an earlier piece) but never found.
  size_t LineEnd(size_t from) const {
    for (size_t i = from; i < Filled; i += byte_search::kBlock) {
      if (const uint32_t ends = byte_search::LineEndsAt(Buffer + i))
        return std::min(Filled, i + static_cast<size_t>(std::countr_zero(ends)));
    }
    return Filled;
  }

  std::unique_ptr<ByteStream> Bytes;
  Keep Kept = Keep::kAllLines;
  size_t Piece = kPiece;
  std::unique_ptr<char[]> Owned;                // the buffer read into
  std::vector<std::unique_ptr<char[]>> Before;  // kAllLines: the buffers filled before
  char* Buffer = nullptr;
  size_t Capacity = 0, Filled = 0, Pos = 0;
  bool Ended = true, Failed = false;
};
