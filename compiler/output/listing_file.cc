#include "compiler/output/listing_file.h"

#include <cstdio>
#include <string_view>

#include "compiler/state/compilation.h"

namespace {

constexpr const char* kEol = "\r\n";

// `text` cut or padded with blanks to `width`.
void AppendField(std::string& out, std::string_view text, size_t width) {
  text = text.substr(0, width);
  out.append(text);
  out.append(width - text.size(), ' ');
}

void AppendNumber(std::string& out, uint32_t value) {
  char text[16];
  const int length = std::snprintf(text, sizeof text, " %u", static_cast<unsigned>(value));
  AppendField(out, std::string_view(text, static_cast<size_t>(length)), 12);
}

void AppendAddress(std::string& out, uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, " %05XH     ", static_cast<unsigned>(address));
  out += text;
}

std::string ListingHeading(const Compilation& c) {
  return "COMPILER LIST - Program: " + c.options.ProgramName + kEol + kEol +
         "NumRow      IncNumRow   NumStep     OBJPointer  OBJLen      PrgLine" + kEol;
}

void AppendListingRow(std::string& text, const ListingRow& row) {
  AppendNumber(text, row.NumRow);
  AppendNumber(text, row.IncNumRow);
  AppendNumber(text, row.NumStep);
  AppendAddress(text, row.OBJPointer);
  AppendNumber(text, row.OBJLen);
  AppendField(text, std::string_view(row.PrgLine.data(), row.PrgLine.size()), 80);
  text += kEol;
}

}  // namespace

RowsText ListingRows(const Compilation& c) {
  return {ListingHeading(c), c.listing.size(),
          [&c](std::string& text, size_t i) { AppendListingRow(text, c.listing[i]); }};
}
