#include "compiler/code/statement_code.h"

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
