#include "compiler/symbols/declaration_places.h"

uint16_t DeclarationPlaces::FileIndex(std::string_view file) {
  size_t i = 0;
  while (i < Files.size() && Files[i] != file) ++i;
  if (i == Files.size()) {
    if (i >= kMost) return kMost;  // no room for another file: no place kept
    Files.emplace_back(file);
  }
  Last = static_cast<uint16_t>(i);
  return Last;
}

std::optional<PlaceView> DeclarationPlaces::At(size_t entry) const {
  if (entry >= Entries.size() || Entries[entry].File >= Files.size()) return std::nullopt;
  const Kept& kept = Entries[entry];
  return PlaceView{Files[kept.File], kept.Line, kept.Column};
}
