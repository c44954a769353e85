#include "compiler/symbols/declaration_places.h"

#include <limits>

uint16_t DeclarationPlaces::FileIndex(std::string_view file) {
  // Declarations come file by file: the last file is nearly always the one.
  for (size_t i = Files.size(); i-- > 0;)
    if (Files[i] == file) return static_cast<uint16_t>(i);
  Files.emplace_back(file);
  return static_cast<uint16_t>(Files.size() - 1);
}

void DeclarationPlaces::Add(const PlaceView& place) {
  constexpr uint32_t kMost = std::numeric_limits<uint16_t>::max();
  if (Entries.empty()) Entries.reserve(Capacity);
  const uint16_t file = Files.size() < kMost ? FileIndex(place.File) : kMost;
  Entries.push_back({place.Line, file, static_cast<uint16_t>(place.Column <= kMost ? place.Column : 0)});
}

std::optional<PlaceView> DeclarationPlaces::At(size_t entry) const {
  if (entry >= Entries.size() || Entries[entry].File >= Files.size()) return std::nullopt;
  const Kept& kept = Entries[entry];
  return PlaceView{Files[kept.File], kept.Line, kept.Column};
}
