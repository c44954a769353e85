#include "compiler/state/listing_table.h"

namespace {

// Blocks are taken from the heap uncleared, so a page is only touched as
// rows are written into it.
constexpr size_t kBlockSize = 256 * 1024;

}  // namespace

void ListingTable::NewBlock() {
  if (To) *To = static_cast<char>(kNextBlock);
  Blocks.push_back(std::unique_ptr<char[]>(new char[kBlockSize]));
  To = Blocks.back().get();
  BlockEnd = To + kBlockSize;
}

char* ListingTable::PutWhole(char* to, const ListingRow& row) {
  *to++ = static_cast<char>(kWhole);
  for (uint32_t value : {row.NumRow, row.IncNumRow, row.NumStep, row.OBJPointer}) {
    std::memcpy(to, &value, 4);
    to += 4;
  }
  std::memcpy(to, &row.OBJLen, 2);
  return to + 2;
}

const char* ListingTable::TakeWhole(const char* from, ListingRow& row) {
  for (uint32_t* value : {&row.NumRow, &row.IncNumRow, &row.NumStep, &row.OBJPointer}) {
    std::memcpy(value, from, 4);
    from += 4;
  }
  std::memcpy(&row.OBJLen, from, 2);
  return from + 2;
}
