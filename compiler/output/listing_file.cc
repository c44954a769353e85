#include "compiler/output/listing_file.h"

#include <algorithm>
#include <string>

#include "compiler/state/compilation.h"

namespace {

constexpr const char* kEol = "\r\n";

// A listing row is written in place, digit by digit: with five numbers in
// each of up to 50,000 rows, snprintf took most of a listing's time.

// " %u" in a field of 12 blanks (a 32-bit number has at most 10 digits).
void PutNumber(char* field, uint32_t value) {
  char digits[10];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (char* at = field + 1; n > 0;) *at++ = digits[--n];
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

std::string ListingHeading(const Compilation& c) {
  return "COMPILER LIST - Program: " + c.options.ProgramName + kEol + kEol +
         "NumRow      IncNumRow   NumStep     OBJPointer  OBJLen      PrgLine" + kEol;
}

void AppendListingRow(std::string& text, const ListingRow& row) {
  constexpr size_t kField = 12, kLine = 80;
  const size_t at = text.size();
  text.append(5 * kField + kLine, ' ');
  char* fields = text.data() + at;
  PutNumber(fields, row.NumRow);
  PutNumber(fields + kField, row.IncNumRow);
  PutNumber(fields + 2 * kField, row.NumStep);
  PutAddress(fields + 3 * kField, row.OBJPointer);
  PutNumber(fields + 4 * kField, row.OBJLen);
  std::copy(row.PrgLine.begin(), row.PrgLine.end(), fields + 5 * kField);
  text += kEol;
}

}  // namespace

RowsText ListingRows(const Compilation& c) {
  return {ListingHeading(c), c.listing.size(),
          [&c](std::string& text, size_t i) { AppendListingRow(text, c.listing[i]); }};
}
