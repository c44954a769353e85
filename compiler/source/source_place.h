#pragma once
// A place in a source file, in the one form every layer uses: owned
// (SourcePlace) where it outlives the compile's texts, viewed (PlaceView)
// where the compile keeps the file's name. Line and column count from 1;
// 0: not known.
#include <cstdint>
#include <string>
#include <string_view>

struct SourcePlace {
  std::string File;  // as the user would open it
  uint32_t Line = 0;
  uint32_t Column = 0;
};

struct PlaceView {
  std::string_view File;
  uint32_t Line = 0;
  uint32_t Column = 0;
  SourcePlace Owned() const { return {std::string(File), Line, Column}; }
};
