#include "compiler/symbols/declaration_places.h"

#include <limits>

uint16_t DeclarationPlaces::FileIndex(std::string_view file) {
  // Declarations come file by file: the last file is nearly always the one.
  for (size_t i = files_.size(); i-- > 0;)
    if (files_[i] == file) return static_cast<uint16_t>(i);
  files_.emplace_back(file);
  return static_cast<uint16_t>(files_.size() - 1);
}

void DeclarationPlaces::Add(const DeclarationPlace& place) {
  constexpr uint32_t kMost = std::numeric_limits<uint16_t>::max();
  if (entries_.empty()) entries_.reserve(capacity_);
  const uint16_t file = files_.size() < kMost ? FileIndex(place.File) : kMost;
  entries_.push_back({place.Line, file, static_cast<uint16_t>(place.Column <= kMost ? place.Column : 0)});
}

std::optional<DeclarationPlace> DeclarationPlaces::At(size_t entry) const {
  if (entry >= entries_.size() || entries_[entry].file >= files_.size()) return std::nullopt;
  const Kept& kept = entries_[entry];
  return DeclarationPlace{files_[kept.file], kept.line, kept.column};
}
