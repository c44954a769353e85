#include "compiler/code/statement_code.h"

#include <algorithm>

std::string StatementCode::Hex() const {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : Bytes_) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

void StatementCode::Grow(size_t more) {
  constexpr size_t kFirstRoom = 32;
  Bytes_.reserve(std::max(kFirstRoom, 2 * (Bytes_.size() + more)));
}
