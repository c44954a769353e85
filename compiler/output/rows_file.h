#pragma once
// Files of a heading and rows of one length (the label and listing files),
// written under a temporary name in pieces of about 64 KiB through one
// buffer, so that a long file is never held whole.
#include <cstddef>
#include <string>
#include <string_view>

class FileSystem;

// Rows of one length, made a batch at a time straight into the buffer that
// is written.
class RowSource {
 public:
  RowSource(size_t rows, size_t row_size) : Rows(rows), RowSize(row_size) {}
  virtual ~RowSource() = default;
  // Writes rows [first, first + count) at `to`, count * RowSize bytes.
  virtual void Fill(size_t first, size_t count, char* to) const = 0;

  const size_t Rows;
  const size_t RowSize;
};

// WriteTemporaryFile for `heading` followed by the rows of `rows` (none when
// null): false, with nothing left behind, when it cannot be written whole.
bool WriteTemporaryRows(FileSystem& fs, const std::string& path, std::string_view heading,
                        const RowSource* rows);
