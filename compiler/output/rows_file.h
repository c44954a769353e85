#pragma once
// Files of a heading and fixed rows (the label and listing files), written
// under a temporary name in pieces of about 64 KiB, so that a long file is
// never held whole.
#include <cstddef>
#include <functional>
#include <string>

class FileSystem;

// A file of a heading and rows, made row by row.
struct RowsText {
  std::string Heading;
  size_t Rows = 0;
  std::function<void(std::string&, size_t)> AppendRow;  // appends row i
};

// WriteTemporaryFile for a text of rows: false, with nothing left behind,
// when it cannot be written whole.
bool WriteTemporaryRows(FileSystem& fs, const std::string& path, const RowsText& text);
