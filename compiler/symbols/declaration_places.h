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

class DeclarationPlaces {
 public:
  // `capacity`: the table's, reserved at the first Add, so that the places
  // never stand in an old and a new array at once.
  explicit DeclarationPlaces(size_t capacity) : Capacity(capacity) {}
  // The place of the next entry of the table.
  void Add(const PlaceView& place);
  // The place of entry `entry`; nullopt for an entry added without one. Its
  // file stays valid until the next Add.
  std::optional<PlaceView> At(size_t entry) const;

 private:
  struct Kept {
    uint32_t Line = 0;
    uint16_t File = 0;
    uint16_t Column = 0;
  };
  uint16_t FileIndex(std::string_view file);

  size_t Capacity;
  std::vector<std::string> Files;
  std::vector<Kept> Entries;
};
