#pragma once
// The kinds of the compile's error messages: one row each, whose id is the
// rule id of the SARIF log. A message is known by the fixed piece of its
// text (the error list keeps only the text); a text that matches no row
// belongs to the last one.
#include <cstddef>
#include <span>
#include <string_view>

enum class TextMatch : unsigned char { kExact, kPrefix, kSuffix, kAny };

struct ErrorKindRow {
  const char* Id;
  TextMatch Match;
  const char* Piece;        // the fixed piece `Match` looks for
  const char* Summary;      // one line
  const char* Description;  // what the message means
  const char* Help;         // how to mend the statement
};

std::span<const ErrorKindRow> ErrorKindRows();

// The index of the row whose messages `text` belongs to.
size_t ErrorKindOf(std::string_view text);
