#include "compiler/output/listing_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "compiler/state/compilation.h"

namespace {

constexpr const char* kEol = "\r\n";

// A listing row is written in place, digit by digit: with five numbers in
// each of up to 50,000 rows, snprintf took most of a listing's time.

// Two decimal digits for each value 0..99.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// How many decimal digits `value` has: from its bit length, a guess that
// is at most one too many, put right by one comparison.
size_t DecimalDigits(uint32_t value) {
  static constexpr uint32_t kPowers[] = {0,      10,      100,      1000,      10000,
                                         100000, 1000000, 10000000, 100000000, 1000000000};
  const size_t guess = static_cast<size_t>((32 - std::countl_zero(value | 1)) * 1233) >> 12;
  return guess + 1 - (value < kPowers[guess]);
}

// " %u" in a field of 12 blanks (a 32-bit number has at most 10 digits),
// written from its last digit back, two at a time. Returns where the last
// digit went.
size_t PutNumber(char* field, uint32_t value) {
  if (value < 10) {  // most include line numbers and code lengths: 0
    field[1] = static_cast<char>('0' + value);
    return 1;
  }
  const size_t digits = DecimalDigits(value);
  char* at = field + 1 + digits;
  for (; value >= 100; value /= 100) {
    at -= 2;
    std::memcpy(at, &kDigitPairs[2 * (value % 100)], 2);
  }
  if (value >= 10) std::memcpy(at - 2, &kDigitPairs[2 * value], 2);
  else at[-1] = static_cast<char>('0' + value);
  return digits;
}

// Two hex digits for each byte value.
constexpr auto kHexPairs = [] {
  std::array<char, 512> pairs{};
  for (int i = 0; i < 256; ++i) {
    pairs[2 * i] = "0123456789ABCDEF"[i >> 4];
    pairs[2 * i + 1] = "0123456789ABCDEF"[i & 15];
  }
  return pairs;
}();

// " %05XH     " in a field of 12 blanks: at least five hex digits, written
// from the last back, two at a time. Returns where the H went.
size_t PutAddress(char* field, uint32_t address) {
  size_t digits = 5;
  while (digits < 8 && address >> (4 * digits) != 0) ++digits;
  char* at = field + 1 + digits;
  *at = 'H';
  size_t left = digits;
  for (; left >= 2; left -= 2, address >>= 8) {
    at -= 2;
    std::memcpy(at, &kHexPairs[2 * (address & 0xFF)], 2);
  }
  if (left) at[-1] = kHexPairs[2 * (address & 15) + 1];
  return 1 + digits;
}

constexpr size_t kField = 12, kRow = 5 * kField + kListingLineLength + 2;

// One column's field as last written: copied again while the value stays
// (the address and the step count of most rows), counted up in place when
// it grows by one (the line number of most rows), written anew otherwise.
class Column {
 public:
  explicit Column(size_t (*put)(char* field, uint32_t value), bool counts = false)
      : Put(put), Counts(counts) {}

  void Write(char* to, uint32_t value) {
    if (!Known || value != Value) {
      if (!(Counts && Known && value == uint64_t{Value} + 1 && CountUp())) {
        std::memset(Text, ' ', kField);
        Last = Put(Text, value);
      }
      Value = value;
      Known = true;
    }
    std::memcpy(to, Text, kField);
  }

 private:
  // Adds one to the decimal digits after the field's first blank; false
  // when they are all nines (the number grows a digit).
  bool CountUp() {
    size_t at = Last;
    for (; at >= 1 && Text[at] == '9'; --at) Text[at] = '0';
    if (at >= 1) return ++Text[at], true;
    return false;
  }

  size_t (*Put)(char* field, uint32_t value);
  bool Counts;
  bool Known = false;
  uint32_t Value = 0;
  size_t Last = 0;  // where the text's last character is
  char Text[kField];
};

class ListingFileRows : public RowSource {
 public:
  explicit ListingFileRows(const ListingTable& rows) : RowSource(rows.size(), kRow), Listing(rows) {}

  // Each row: five numbers in fields of 12, the line, blanks, CR LF. The
  // batches come in order, as the rows are read.
  void Fill(size_t /*first*/, size_t count, char* to) const override {
    Column number_row(PutNumber, true), include_row(PutNumber, true), step(PutNumber, true),
        pointer(PutAddress), length(PutNumber);
    ListingRow row;
    for (size_t i = 0; i < count && Listing.Next(row); ++i, to += kRow) {
      number_row.Write(to, row.NumRow);
      include_row.Write(to + kField, row.IncNumRow);
      step.Write(to + 2 * kField, row.NumStep);
      pointer.Write(to + 3 * kField, row.OBJPointer);
      length.Write(to + 4 * kField, row.OBJLen);
      char* line = to + 5 * kField;
      std::memset(line, ' ', kListingLineLength);
      std::copy(row.PrgLine.begin(), row.PrgLine.end(), line);
      to[kRow - 2] = '\r';
      to[kRow - 1] = '\n';
    }
  }

 private:
  mutable ListingTable::Reader Listing;
};

}  // namespace

std::string ListingHeading(const Compilation& c) {
  return "COMPILER LIST - Program: " + c.Options.ProgramName + kEol + kEol +
         "NumRow      IncNumRow   NumStep     OBJPointer  OBJLen      PrgLine" + kEol;
}

std::unique_ptr<RowSource> ListingRows(const Compilation& c) {
  return std::make_unique<ListingFileRows>(c.Listing);
}
