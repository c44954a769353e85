#include "compiler/state/listing_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Rows whose numbers follow the usual steps, stand still, jump both ways and
// take any 32-bit value, with lines of 0 to 120 characters, read back as
// they were started, over several blocks; the last row's numbers are set
// after it starts, as the compile sets them.
TEST(ListingTable, ReadsBackEveryRowAsStarted) {
  std::mt19937 random(7);
  const uint32_t kValues[] = {0, 1, 127, 128, 16383, 16384, 0x7FFFFFFF, 0xFFFFFFFF};
  auto next = [&](uint32_t before, uint32_t ahead) {
    switch (random() % 5) {
      case 0: return before;
      case 1: return before + ahead;
      case 2: return kValues[random() % 8];
      case 3: return before - 1;
      default: return static_cast<uint32_t>(random());
    }
  };
  ListingTable table;
  std::vector<ListingRow> rows;
  std::vector<std::string> lines;
  ListingRow last;
  for (int i = 0; i < 20000; ++i) {
    std::string line(random() % 121, ' ');
    for (char& ch : line) ch = static_cast<char>(random());
    lines.push_back(line);
    ListingRow row{next(last.NumRow, 1), next(last.IncNumRow, 1), next(last.NumStep, 1),
                   next(last.OBJPointer, last.OBJLen),
                   static_cast<uint16_t>(random() % 3 ? random() % 20 : next(last.OBJLen, 0))};
    ListingRow& started = table.Start(row.NumRow, row.IncNumRow, line);
    started.NumStep = row.NumStep;
    started.OBJPointer = row.OBJPointer;
    started.OBJLen = row.OBJLen;
    rows.push_back(row);
    last = row;
  }
  ASSERT_EQ(table.size(), rows.size());
  ListingTable::Reader reader(table);
  ListingRow row;
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_TRUE(reader.Next(row)) << i;
    EXPECT_EQ(row.NumRow, rows[i].NumRow) << i;
    EXPECT_EQ(row.IncNumRow, rows[i].IncNumRow) << i;
    EXPECT_EQ(row.NumStep, rows[i].NumStep) << i;
    EXPECT_EQ(row.OBJPointer, rows[i].OBJPointer) << i;
    EXPECT_EQ(row.OBJLen, rows[i].OBJLen) << i;
    EXPECT_EQ(row.PrgLine, std::string_view(lines[i]).substr(0, kListingLineLength)) << i;
  }
  EXPECT_FALSE(reader.Next(row));
  EXPECT_FALSE(ListingTable::Reader(ListingTable()).Next(row));
}

}  // namespace
