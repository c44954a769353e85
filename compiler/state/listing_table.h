#pragma once
// The listing's rows, kept from the line that starts each until the listing
// files are written at the end of the compile. A row is kept as a short
// record: the first characters of its line, copied, and its numbers as one
// byte of steps from the row before (most rows count a line and perhaps a
// step on and place their code where the last row's ended), or written out
// whole where they do not follow so. So the source lines need not outlive
// their statements, and a row takes two bytes beside its text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

// One row of the listing, printed by the listing file.
struct ListingRow {
  uint32_t NumRow = 0;
  uint32_t IncNumRow = 0;
  uint32_t NumStep = 0;
  uint32_t OBJPointer = 0;
  uint16_t OBJLen = 0;
  // The line's first 80 characters (the listing pads them with blanks).
  std::string_view PrgLine;
};

inline constexpr size_t kListingLineLength = 80;  // characters of a line that its row shows

class ListingTable {
  // A record: the text's length, the text, then the steps byte: one bit
  // each for NumRow, IncNumRow and NumStep counted on by one, and the code
  // length (up to kLongestStepped) above them; kWhole instead when the
  // numbers follow otherwise (then 18 bytes of them). kNextBlock in place of
  // a length: the records go on in the next block.
  static constexpr uint8_t kWhole = 0xFF, kNextBlock = 0xFF;
  static constexpr uint16_t kLongestStepped = 30;
  static constexpr size_t kWholeNumbers = 4 * 4 + 2;
  static constexpr size_t kLongestRecord = 1 + kListingLineLength + 1 + kWholeNumbers + 1;

 public:
  ListingTable() = default;
  ListingTable(const ListingTable&) = delete;
  ListingTable& operator=(const ListingTable&) = delete;

  // Starts the row of `line`: its numbers are the returned row's until the
  // next row starts. The row's text is copied.
  ListingRow& Start(uint32_t num_row, uint32_t inc_num_row, std::string_view line) {
    if (Count != 0) Conclude();
    if (static_cast<size_t>(BlockEnd - To) < kLongestRecord) NewBlock();
    const size_t length = line.size() < kListingLineLength ? line.size() : kListingLineLength;
    *To++ = static_cast<char>(length);
    std::memcpy(To, line.data(), length);
    Pending = ListingRow{num_row, inc_num_row, 0, 0, 0, std::string_view(To, length)};
    To += length;
    ++Count;
    return Pending;
  }

  size_t size() const { return Count; }
  bool empty() const { return Count == 0; }

  // The rows in order, each valid until the next is read (its text as long
  // as the table lives).
  class Reader {
   public:
    explicit Reader(const ListingTable& rows)
        : Rows(rows), From(rows.Blocks.empty() ? nullptr : rows.Blocks.front().get()) {}

    bool Next(ListingRow& row) {
      if (Read == Rows.Count) return false;
      if (static_cast<uint8_t>(*From) == kNextBlock) From = Rows.Blocks[++Block].get();
      const size_t length = static_cast<uint8_t>(*From++);
      const std::string_view text(From, length);
      From += length;
      if (++Read == Rows.Count) {  // the last row: its numbers are not written yet
        row = Rows.Pending;
        return true;
      }
      const uint8_t steps = static_cast<uint8_t>(*From++);
      if (steps != kWhole) {
        Last.NumRow += steps & 1;
        Last.IncNumRow += steps >> 1 & 1;
        Last.NumStep += steps >> 2 & 1;
        Last.OBJPointer += Last.OBJLen;
        Last.OBJLen = steps >> 3;
      } else {
        From = TakeWhole(From, Last);
      }
      row = Last;
      row.PrgLine = text;
      return true;
    }

   private:
    const ListingTable& Rows;
    const char* From;
    size_t Read = 0, Block = 0;
    ListingRow Last;
  };

 private:
  // Writes the last started row's numbers after its text.
  void Conclude() {
    const ListingRow& row = Pending;
    const ListingRow& before = Concluded;
    const uint32_t rows = row.NumRow - before.NumRow, included = row.IncNumRow - before.IncNumRow,
                   steps = row.NumStep - before.NumStep;
    if ((rows | included | steps) <= 1 && row.OBJLen <= kLongestStepped &&
        row.OBJPointer == before.OBJPointer + before.OBJLen)
      *To++ = static_cast<char>(rows | included << 1 | steps << 2 | uint32_t{row.OBJLen} << 3);
    else To = PutWhole(To, row);
    Concluded = row;
  }
  void NewBlock();
  static char* PutWhole(char* to, const ListingRow& row);
  static const char* TakeWhole(const char* from, ListingRow& row);

  std::vector<std::unique_ptr<char[]>> Blocks;
  char* To = nullptr;  // where the next byte goes, in the last block
  char* BlockEnd = nullptr;
  size_t Count = 0;
  ListingRow Pending;    // the last started row
  ListingRow Concluded;  // the row before it, as recorded
};
