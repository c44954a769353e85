#include "compiler/output/rows_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/file_system.h"

namespace {

constexpr size_t kPiece = 64 * 1024;

// Writes the heading and the rows in pieces: the first holds the heading and
// as many rows as it takes to reach kPiece bytes, each later one the rows
// that reach kPiece again, the last what is left. A file without rows is
// one write of its heading, straight from where it is held.
bool WritePieces(OutputFile& file, std::string_view heading, const RowSource* rows) {
  if (!rows || rows->Rows == 0) return file.Write(heading);
  const size_t row = rows->RowSize;
  const size_t first_rows = heading.size() >= kPiece ? 1 : (kPiece - heading.size() + row - 1) / row;
  const size_t later_rows = (kPiece + row - 1) / row;
  const size_t capacity = std::max(heading.size() + first_rows * row, later_rows * row);
  std::unique_ptr<char[]> piece(new char[capacity]);
  std::memcpy(piece.get(), heading.data(), heading.size());
  size_t at = heading.size();
  for (size_t next = 0, count = first_rows; next < rows->Rows; next += count, count = later_rows) {
    count = std::min(count, rows->Rows - next);
    rows->Fill(next, count, piece.get() + at);
    if (!file.Write(std::string_view(piece.get(), at + count * row))) return false;
    at = 0;
  }
  return true;
}

}  // namespace

bool WriteTemporaryRows(FileSystem& fs, const std::string& path, std::string_view heading,
                        const RowSource* rows) {
  const std::string temporary = TemporaryNameFor(path);
  std::unique_ptr<OutputFile> file = fs.Create(temporary);
  if (!file) return false;
  const bool written = WritePieces(*file, heading, rows);
  const bool closed = file->Close();
  if (written && closed) return true;
  fs.Remove(temporary);
  return false;
}
