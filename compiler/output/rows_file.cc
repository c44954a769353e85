#include "compiler/output/rows_file.h"

#include <memory>

#include "platform/file_system.h"

bool WriteTemporaryRows(FileSystem& fs, const std::string& path, const RowsText& text) {
  constexpr size_t kPiece = 64 * 1024;
  const std::string temporary = TemporaryNameFor(path);
  std::unique_ptr<OutputFile> file = fs.Create(temporary);
  if (!file) return false;
  std::string piece = text.Heading;
  piece.reserve(kPiece + 512);
  bool written = true;
  for (size_t i = 0; i < text.Rows && written; ++i) {
    text.AppendRow(piece, i);
    if (piece.size() >= kPiece) {
      written = file->Write(piece);
      piece.clear();
    }
  }
  if (written && (!piece.empty() || text.Rows == 0)) written = file->Write(piece);
  const bool closed = file->Close();
  if (written && closed) return true;
  fs.Remove(temporary);
  return false;
}
