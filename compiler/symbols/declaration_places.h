#pragma once
// Where the entries of a label table were declared, for the notes that point
// at a first declaration. Eight bytes an entry: the file as an index into the
// few files of a compile, the line, and the column (0 when past 65,535).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/source/source_place.h"
#include "compiler/symbols/short_text.h"

class DeclarationPlaces {
 public:
  // `capacity`: the table's, reserved at the first Add, so that the places
  // never stand in an old and a new array at once.
  explicit DeclarationPlaces(size_t capacity) : Capacity(capacity) {}
  // The place of the next entry of the table.
  void Add(const PlaceView& place) {
    if (Entries.empty()) Entries.reserve(Capacity);
    // Declarations come file by file: the last file is nearly always the one.
    const uint16_t file =
        Last < Files.size() && short_text::Same(Files[Last], place.File) ? Last : FileIndex(place.File);
    Entries.push_back({place.Line, file, static_cast<uint16_t>(place.Column <= kMost ? place.Column : 0)});
  }
  // The place of entry `entry`; nullopt for an entry added without one. Its
  // file stays valid until the next Add.
  std::optional<PlaceView> At(size_t entry) const;

 private:
  struct Kept {
    uint32_t Line = 0;
    uint16_t File = 0;
    uint16_t Column = 0;
  };
  static constexpr uint32_t kMost = 0xFFFF;
  // The index of `file`, made Last; kMost for a new one past kMost files.
  uint16_t FileIndex(std::string_view file);

  size_t Capacity;
  uint16_t Last = 0;
  std::vector<std::string> Files;
  std::vector<Kept> Entries;
};
