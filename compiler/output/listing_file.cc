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
// written from its last digit back, two at a time.
void PutNumber(char* field, uint32_t value) {
  if (value < 10) {  // most include line numbers and code lengths: 0
    field[1] = static_cast<char>('0' + value);
    return;
  }
  char* at = field + 1 + DecimalDigits(value);
  for (; value >= 100; value /= 100) {
    at -= 2;
    std::memcpy(at, &kDigitPairs[2 * (value % 100)], 2);
  }
  if (value >= 10) std::memcpy(at - 2, &kDigitPairs[2 * value], 2);
  else at[-1] = static_cast<char>('0' + value);
}

// " %05XH     " in a field of 12 blanks: at least five hex digits.
void PutAddress(char* field, uint32_t address) {
  static const char kHex[] = "0123456789ABCDEF";
  int shift = 16;
  while (shift < 28 && address >> (shift + 4) != 0) shift += 4;
  char* at = field + 1;
  for (; shift >= 0; shift -= 4) *at++ = kHex[address >> shift & 15];
  *at = 'H';
}

constexpr size_t kField = 12, kRow = 5 * kField + kListingLineLength + 2;

class ListingFileRows : public RowSource {
 public:
  explicit ListingFileRows(const std::vector<ListingRow>& rows)
      : RowSource(rows.size(), kRow), Listing(rows) {}

  // Each row: five numbers in fields of 12, the line, blanks, CR LF.
  void Fill(size_t first, size_t count, char* to) const override {
    for (size_t i = first; i < first + count; ++i, to += kRow) {
      const ListingRow& row = Listing[i];
      std::memset(to, ' ', kRow);
      PutNumber(to, row.NumRow);
      PutNumber(to + kField, row.IncNumRow);
      PutNumber(to + 2 * kField, row.NumStep);
      PutAddress(to + 3 * kField, row.OBJPointer);
      PutNumber(to + 4 * kField, row.OBJLen);
      std::copy(row.PrgLine.begin(), row.PrgLine.end(), to + 5 * kField);  // blanks after it
      to[kRow - 2] = '\r';
      to[kRow - 1] = '\n';
    }
  }

 private:
  const std::vector<ListingRow>& Listing;
};

}  // namespace

std::string ListingHeading(const Compilation& c) {
  return "COMPILER LIST - Program: " + c.Options.ProgramName + kEol + kEol +
         "NumRow      IncNumRow   NumStep     OBJPointer  OBJLen      PrgLine" + kEol;
}

std::unique_ptr<RowSource> ListingRows(const Compilation& c) {
  return std::make_unique<ListingFileRows>(c.Listing);
}
