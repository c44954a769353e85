#pragma once
// The listing's rows, kept from the line that starts each until the listing
// files are written at the end of the compile. A row is kept as a short
// record: the first characters of its line, copied, and its numbers as
// differences from the row before (most rows count a line and a step on and
// place their code where the last row's ended). So the source lines need not
// outlive their statements, and a row takes a few bytes beside its text.
#include <cstddef>
#include <cstdint>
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
 public:
  ListingTable() = default;
  ListingTable(const ListingTable&) = delete;
  ListingTable& operator=(const ListingTable&) = delete;

  // Starts the row of `line`: its numbers are the returned row's until the
  // next row starts. The row's text is copied.
  ListingRow& Start(uint32_t num_row, uint32_t inc_num_row, std::string_view line);

  size_t size() const { return Count; }
  bool empty() const { return Count == 0; }

  // The rows in order, each valid until the next is read (its text as long
  // as the table lives).
  class Reader {
   public:
    explicit Reader(const ListingTable& rows) : Rows(rows) {}
    bool Next(ListingRow& row);

   private:
    const ListingTable& Rows;
    size_t Read = 0, Block = 0, At = 0;
    ListingRow Last;
  };

 private:
  // Writes the last started row's numbers after its text.
  void Conclude();

  std::vector<std::unique_ptr<char[]>> Blocks;
  std::vector<size_t> Used;  // bytes of each block written
  char* To = nullptr;        // where the next byte goes, in the last block
  char* BlockEnd = nullptr;
  size_t Count = 0;
  ListingRow Pending;      // the last started row
  ListingRow Concluded{};  // the row before it, as recorded
};
