#include "compiler/state/listing_table.h"

#include <cstring>

namespace {

// Blocks are taken from the heap uncleared, so a page is only touched as
// rows are written into it.
constexpr size_t kBlockSize = 256 * 1024;
// The longest record: the text's length and text, the flags, four numbers
// of up to five bytes each and the code length of up to three.
constexpr size_t kLongestRecord = 1 + kListingLineLength + 1 + 4 * 5 + 3;

// How each number follows from the row before; the flags byte holds them.
enum : uint8_t {
  kRowSame = 1,        // NumRow as before (else one more)
  kRowGiven = 2,       // NumRow written
  kIncOnward = 4,      // IncNumRow one more (else as before)
  kIncGiven = 8,       // IncNumRow written
  kStepOnward = 16,    // NumStep one more (else as before)
  kStepGiven = 32,     // NumStep written
  kPointerGiven = 64,  // OBJPointer written (else where the last row's code ended)
  kLengthGiven = 128,  // OBJLen written (else 0)
};

char* PutVarint(char* to, uint32_t value) {
  while (value >= 0x80) {
    *to++ = static_cast<char>(value | 0x80);
    value >>= 7;
  }
  *to++ = static_cast<char>(value);
  return to;
}

uint32_t TakeVarint(const char*& from) {
  uint32_t value = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t byte = static_cast<uint8_t>(*from++);
    value |= static_cast<uint32_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return value;
  }
}

}  // namespace

ListingRow& ListingTable::Start(uint32_t num_row, uint32_t inc_num_row, std::string_view line) {
  if (Count != 0) Conclude();
  if (static_cast<size_t>(BlockEnd - To) < kLongestRecord) {
    if (!Blocks.empty()) Used.push_back(static_cast<size_t>(To - Blocks.back().get()));
    Blocks.push_back(std::unique_ptr<char[]>(new char[kBlockSize]));
    To = Blocks.back().get();
    BlockEnd = To + kBlockSize;
  }
  const size_t length = line.size() < kListingLineLength ? line.size() : kListingLineLength;
  *To++ = static_cast<char>(length);
  std::memcpy(To, line.data(), length);
  Pending = ListingRow{num_row, inc_num_row, 0, 0, 0, std::string_view(To, length)};
  To += length;
  ++Count;
  return Pending;
}

void ListingTable::Conclude() {
  const ListingRow& row = Pending;
  const ListingRow& before = Concluded;
  char* flags = To++;
  uint8_t how = 0;
  if (row.NumRow == before.NumRow) how |= kRowSame;
  else if (row.NumRow != before.NumRow + 1) how |= kRowGiven, To = PutVarint(To, row.NumRow);
  if (row.IncNumRow == before.IncNumRow + 1) how |= kIncOnward;
  else if (row.IncNumRow != before.IncNumRow) how |= kIncGiven, To = PutVarint(To, row.IncNumRow);
  if (row.NumStep == before.NumStep + 1) how |= kStepOnward;
  else if (row.NumStep != before.NumStep) how |= kStepGiven, To = PutVarint(To, row.NumStep);
  if (row.OBJPointer != before.OBJPointer + before.OBJLen)
    how |= kPointerGiven, To = PutVarint(To, row.OBJPointer);
  if (row.OBJLen != 0) how |= kLengthGiven, To = PutVarint(To, row.OBJLen);
  *flags = static_cast<char>(how);
  Concluded = row;
}

bool ListingTable::Reader::Next(ListingRow& row) {
  if (Read == Rows.Count) return false;
  const char* block = Rows.Blocks[Block].get();
  if (Block < Rows.Used.size() && At == Rows.Used[Block]) block = Rows.Blocks[++Block].get(), At = 0;
  const char* from = block + At;
  const size_t length = static_cast<uint8_t>(*from++);
  const std::string_view text(from, length);
  from += length;
  if (++Read == Rows.Count) {  // the last row: its numbers are not written yet
    row = Rows.Pending;
    return true;
  }
  const uint8_t how = static_cast<uint8_t>(*from++);
  ListingRow next;
  next.NumRow = how & kRowGiven ? TakeVarint(from) : Last.NumRow + (how & kRowSame ? 0 : 1);
  next.IncNumRow = how & kIncGiven ? TakeVarint(from) : Last.IncNumRow + (how & kIncOnward ? 1 : 0);
  next.NumStep = how & kStepGiven ? TakeVarint(from) : Last.NumStep + (how & kStepOnward ? 1 : 0);
  next.OBJPointer = how & kPointerGiven ? TakeVarint(from) : Last.OBJPointer + Last.OBJLen;
  next.OBJLen = how & kLengthGiven ? static_cast<uint16_t>(TakeVarint(from)) : 0;
  next.PrgLine = text;
  At = static_cast<size_t>(from - block);
  Last = next;
  row = next;
  return true;
}
