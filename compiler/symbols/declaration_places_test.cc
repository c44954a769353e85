#include "compiler/symbols/declaration_places.h"

#include <gtest/gtest.h>

namespace {

// Declarations from a main file, an included one and the main file again
// each keep their own file; a column past 16 bits is kept as 0, and an
// entry never added has no place.
TEST(DeclarationPlaces, EachEntryKeepsItsFileLineAndColumn) {
  DeclarationPlaces places(10);
  const std::string main = "MAIN.PRG";
  std::string reading = main;  // one buffer that holds each file's name in turn, as the reader's does
  places.Add({reading, 1, 1});
  reading = "PARTS.INC";
  places.Add({reading, 7, 3});
  places.Add({reading, 8, 70000});
  reading = "PARTS.INX";  // same length, another file
  places.Add({reading, 2, 5});
  reading = main;
  places.Add({reading, 9, 2});
  struct Row {
    const char* File;
    uint32_t Line, Column;
  };
  const Row rows[] = {
      {"MAIN.PRG", 1, 1}, {"PARTS.INC", 7, 3}, {"PARTS.INC", 8, 0}, {"PARTS.INX", 2, 5}, {"MAIN.PRG", 9, 2}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    const std::optional<PlaceView> at = places.At(i);
    ASSERT_TRUE(at) << i;
    EXPECT_EQ(at->File, rows[i].File) << i;
    EXPECT_EQ(at->Line, rows[i].Line) << i;
    EXPECT_EQ(at->Column, rows[i].Column) << i;
  }
  EXPECT_FALSE(places.At(std::size(rows)));
}

}  // namespace
