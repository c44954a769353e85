// The operand parser. An operand is at most three "."-separated parts; the
// first part picks the form. Every area with a numeric index is one row of
// kIndexedAreas, every operand with a fixed name one row of kNamedOperands, so
// adding a field or an area is a new row, not a new branch.
//
// Numbers are read with bounds: digits past the point where the value leaves
// its range only keep the result out of range, so no text can overflow.
#include "compiler/operands/operand_parser.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "compiler/state/compilation.h"

namespace {

using A = OperandArea;

enum class Shape {
  kByteOrBit,  // L.n is the byte, L.n.b a bit of it
  kByte,       // L.n.FIELD is a byte
  kBit,        // L.n.FIELD is a bit
};

using Mark = OperandMark;

// An area addressed by an index n: Address = base + stride * n.
struct IndexedArea {
  char Letter;             // the first part
  std::string_view Field;  // third part naming the field; empty: n or n.b
  uint32_t Base;
  uint32_t Stride;
  uint32_t MaxIndex;
  Shape Shape_;
  uint8_t BitNo;
  OperandArea Area;
  Mark Mark_;
  bool NeedsX;  // only with the /X option
};

constexpr uint32_t kCounterBase = 0x9800;
constexpr uint32_t kImpulseBase = 0x9C00;

constexpr IndexedArea kIndexedAreas[] = {
    {'M', "", 0x9000, 1, 1023, Shape::kByteOrBit, 0, A::kM, Mark::kNone, false},
    {'H', "", 0x9400, 1, 1023, Shape::kByteOrBit, 0, A::kH, Mark::kNone, false},
    {'X', "", 0xA000, 1, 24567, Shape::kByteOrBit, 0, A::kX, Mark::kNone, true},
    // Counter n: 5 bytes from 0x9800 + 5n (control byte, count, preset).
    {'C', "CB", kCounterBase + 0, 5, 127, Shape::kByte, 0, A::kCounterCB, Mark::kCounter, false},
    {'C', "CL", kCounterBase + 1, 5, 127, Shape::kByte, 0, A::kCounterCL, Mark::kCounter, false},
    {'C', "CH", kCounterBase + 2, 5, 127, Shape::kByte, 0, A::kCounterCH, Mark::kCounter, false},
    {'C', "FL", kCounterBase + 3, 5, 127, Shape::kByte, 0, A::kCounterFL, Mark::kCounter, false},
    {'C', "FH", kCounterBase + 4, 5, 127, Shape::kByte, 0, A::kCounterFH, Mark::kCounter, false},
    {'C', "IN", kCounterBase, 5, 127, Shape::kBit, 0, A::kCounterIn, Mark::kCounter, false},
    {'C', "OUT", kCounterBase, 5, 127, Shape::kBit, 1, A::kCounterOut, Mark::kCounter, false},
    {'C', "CKUP", kCounterBase, 5, 127, Shape::kBit, 2, A::kCounterCkup, Mark::kCounter, false},
    {'C', "CKDW", kCounterBase, 5, 127, Shape::kBit, 3, A::kCounterCkdw, Mark::kCounter, false},
    // Impulse counter n: one control byte at 0x9C00 + n.
    {'P', "IN", kImpulseBase, 1, 127, Shape::kBit, 0, A::kImpulseIn, Mark::kImpulse, false},
    {'P', "OUTU", kImpulseBase, 1, 127, Shape::kBit, 1, A::kImpulseOutu, Mark::kImpulse, false},
    {'P', "OUTD", kImpulseBase, 1, 127, Shape::kBit, 2, A::kImpulseOutd, Mark::kImpulse, false},
};

// Slave r, byte n: 0x8000 + 128r + n.
constexpr uint32_t kSlaveBase = 0x8000;
constexpr uint32_t kSlaveSize = 128;
constexpr uint32_t kHighestSlave = 31;

// An operand whose whole text is fixed (pulse bits, flags, clock, SXS).
struct NamedOperand {
  std::string_view Text;
  uint32_t Address;
  bool IsBit;
  uint8_t BitNo;
  OperandArea Area;
  bool FastPulse;  // only in models with the fast pulse bits
};

constexpr NamedOperand kNamedOperands[] = {
    {"T.50", 0x9F00, true, 0, A::kPulse, false},    {"T.100", 0x9F00, true, 1, A::kPulse, false},
    {"T.200", 0x9F00, true, 2, A::kPulse, false},   {"T.500", 0x9F00, true, 3, A::kPulse, false},
    {"T.1000", 0x9F00, true, 4, A::kPulse, false},  {"T.2000", 0x9F00, true, 5, A::kPulse, false},
    {"T.10", 0x9F00, true, 6, A::kPulse, true},     {"T.20", 0x9F00, true, 7, A::kPulse, true},
    {"F.0", 0x9F10, true, 0, A::kFlag0, false},     {"F.1", 0x9F10, true, 1, A::kFlag1, false},
    {"F.P", 0x9F10, true, 2, A::kFlagP, false},     {"F.<", 0x9F10, true, 3, A::kFlagLess, false},
    {"F.=", 0x9F10, true, 4, A::kFlagEqual, false}, {"F.>", 0x9F10, true, 5, A::kFlagGreater, false},
    {"F.C", 0x9F10, true, 6, A::kFlagC, false},     {"F.E", 0x9F10, true, 7, A::kFlagE, false},
    {"W.SEC", 0x9FF1, false, 0, A::kClock, false},  {"W.MIN", 0x9FF2, false, 0, A::kClock, false},
    {"W.HOUR", 0x9FF3, false, 0, A::kClock, false}, {"W.DAY", 0x9FF4, false, 0, A::kClock, false},
    {"W.DATE", 0x9FF5, false, 0, A::kClock, false}, {"W.MTH", 0x9FF6, false, 0, A::kClock, false},
    {"W.YEAR", 0x9FF7, false, 0, A::kClock, false}, {"W.CB.ADJ", 0x9FF0, true, 0, A::kClockAdjust, false},
    {"SXS", 0x9F08, false, 0, A::kSxs, false},
};

// The longest fixed text: a longer word (a label's name) is none of them.
constexpr size_t kLongestNamed = [] {
  size_t longest = 0;
  for (const NamedOperand& row : kNamedOperands) longest = std::max(longest, row.Text.size());
  return longest;
}();

// Absolute operands: A.hhhhH, 0x8000..0x9FFF, or up to 0xFFFF with /X.
constexpr uint32_t kAbsoluteLow = 0x8000;
constexpr uint32_t kAbsoluteHigh = 0x9FFF;
constexpr uint32_t kAbsoluteHighX = 0xFFFF;

// Mnemonics whose constants are bytes or words although their names do not
// end in the width.
constexpr std::string_view kByteConstantMnemonics[] = {"ANDB", "ORB", "XORB", "MOVBLK", "CMPBLK", "RESMEM"};
constexpr std::string_view kWordConstantMnemonics[] = {"TIM", "CNT"};

struct Parts {
  std::string_view Part[3];
  int Count = 0;  // 4 means "more than three"
};

// One pass over the text (operands are short: a loop beats a call per part).
Parts Split(std::string_view text) {
  Parts p;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '.') continue;
    if (p.Count == 2) {
      p.Count = 4;
      return p;
    }
    p.Part[p.Count++] = text.substr(start, i - start);
    start = i + 1;
  }
  p.Part[p.Count++] = text.substr(start);
  return p;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

int HexDigit(char ch) {
  if (IsDigit(ch)) return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// A non-empty string of decimal digits whose value lies in [low, high].
std::optional<uint32_t> Number(std::string_view s, uint32_t low, uint32_t high) {
  if (s.empty()) return std::nullopt;
  uint64_t value = 0;
  bool over = false;
  for (char ch : s) {
    if (!IsDigit(ch)) return std::nullopt;
    if (!over) {
      value = value * 10 + static_cast<uint64_t>(ch - '0');
      over = value > high;
    }
  }
  if (over || value < low) return std::nullopt;
  return static_cast<uint32_t>(value);
}

OperandInfo Byte(uint32_t address, OperandArea area) {
  OperandInfo r;
  r.IsByte = true;
  r.Address = address;
  r.Area = area;
  return r;
}

OperandInfo Bit(uint32_t address, uint8_t bit_no, OperandArea area) {
  OperandInfo r = Byte(address, area);
  r.IsByte = false;
  r.IsBit = true;
  r.BitNo = bit_no;
  return r;
}

// The byte at `address` (two parts) or one of its bits (three parts).
OperandInfo ByteOrBit(const Parts& p, uint32_t address, OperandArea area) {
  if (p.Count == 2) return Byte(address, area);
  if (p.Count == 3) {
    if (auto b = Number(p.Part[2], 0, 7)) return Bit(address, static_cast<uint8_t>(*b), area);
  }
  return {};
}

OperandInfo Slave(const Parts& p, Mark& mark, uint32_t& mark_index) {
  auto r = Number(p.Part[0], 0, kHighestSlave);
  if (!r || p.Count < 2) return {};
  auto n = Number(p.Part[1], 0, kSlaveSize - 1);
  if (!n) return {};
  mark = Mark::kSlave;
  mark_index = *r;
  return ByteOrBit(p, kSlaveBase + kSlaveSize * *r + *n, A::kSlave);
}

OperandInfo Indexed(const OperandScope& c, const Parts& p, Mark& mark, uint32_t& mark_index) {
  char letter = p.Part[0][0];
  std::string_view field = p.Count == 3 ? p.Part[2] : std::string_view();
  for (const IndexedArea& row : kIndexedAreas) {
    if (row.Letter != letter) continue;
    // Rows without a field take n or n.b; the others need their field name.
    if (!row.Field.empty() && row.Field != field) continue;
    if (row.NeedsX && !c.XMemory) return {};
    if (p.Count < 2) return {};
    auto n = Number(p.Part[1], 0, row.MaxIndex);
    if (!n) return {};
    uint32_t address = row.Base + row.Stride * *n;
    OperandInfo r;
    switch (row.Shape_) {
      case Shape::kByteOrBit: r = ByteOrBit(p, address, row.Area); break;
      case Shape::kByte: r = Byte(address, row.Area); break;
      case Shape::kBit: r = Bit(address, row.BitNo, row.Area); break;
    }
    mark = row.Mark_;
    mark_index = *n;
    return r;
  }
  return {};
}

OperandInfo Absolute(const OperandScope& c, const Parts& p) {
  if (p.Count < 2) return {};
  std::string_view hex = p.Part[1];
  if (hex.size() < 2 || hex.size() > 5 || hex.back() != 'H') return {};
  uint32_t value = 0;
  for (char ch : hex.substr(0, hex.size() - 1)) {
    int d = HexDigit(ch);
    if (d < 0) return {};
    value = value * 16 + static_cast<uint32_t>(d);
  }
  uint32_t high = c.XMemory ? kAbsoluteHighX : kAbsoluteHigh;
  if (value < kAbsoluteLow || value > high) return {};
  return ByteOrBit(p, value, A::kAbsolute);
}

OperandInfo Named(const OperandScope& c, std::string_view text) {
  if (text.size() > kLongestNamed) return {};
  for (const NamedOperand& row : kNamedOperands) {
    if (row.Text != text) continue;
    if (row.FastPulse && !c.FastPulseBits) return {};
    return row.IsBit ? Bit(row.Address, row.BitNo, row.Area) : Byte(row.Address, row.Area);
  }
  return {};
}

// A constant as written: its magnitude saturates just above 2^32, which is
// enough to tell every width's range from "too big".
struct ConstantValue {
  bool Negative = false;
  uint64_t Magnitude = 0;
};

constexpr uint64_t kSaturated = (uint64_t{1} << 32) + 1;

std::optional<ConstantValue> ReadConstant(std::string_view s) {
  if (s.empty()) return std::nullopt;
  ConstantValue v;
  char last = s.back();
  if (IsDigit(last)) {
    if (s[0] == '-' && s.size() > 1) {
      v.Negative = true;
      s.remove_prefix(1);
    }
    for (char ch : s) {
      if (!IsDigit(ch)) return std::nullopt;
      v.Magnitude = std::min(kSaturated, v.Magnitude * 10 + static_cast<uint64_t>(ch - '0'));
    }
    return v;
  }
  s.remove_suffix(1);
  if (last == 'H') {
    if (s.size() > 8) return std::nullopt;
    for (char ch : s) {
      int d = HexDigit(ch);
      if (d < 0) return std::nullopt;
      v.Magnitude = v.Magnitude * 16 + static_cast<uint64_t>(d);
    }
    return v;
  }
  if (last == 'B') {
    if (s.size() > 32) return std::nullopt;
    for (char ch : s) {
      if (ch != '0' && ch != '1') return std::nullopt;
      v.Magnitude = v.Magnitude * 2 + static_cast<uint64_t>(ch - '0');
    }
    return v;
  }
  return std::nullopt;
}

template <size_t N>
bool OneOf(std::string_view word, const std::string_view (&list)[N]) {
  for (std::string_view w : list) {
    if (w == word) return true;
  }
  return false;
}

// `width` is 1, 2 or 4.
OperandInfo ConstantOf(uint64_t value, int width) {
  OperandInfo r;
  r.IsByte = true;
  r.Area = width == 1 ? A::kConstant1 : width == 2 ? A::kConstant2 : A::kConstant4;
  for (int i = 0; i < width; ++i) r.ConstBytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return r;
}

constexpr uint64_t kLimit32 = uint64_t{1} << 32;

OperandInfo Constant(const Parts& p, std::string_view mnemonic, std::string_view second_word) {
  if (p.Count != 2) return {};
  auto v = ReadConstant(p.Part[1]);
  if (!v) return {};
  if (!v->Negative && v->Magnitude >= kLimit32) return {};

  if (second_word == "=") {
    // A declaration only checks the constant: its width is settled where the
    // label is used. The bytes hold the value when it is not negative.
    OperandInfo r;
    r.IsByte = true;
    r.Area = A::kConstant;
    if (!v->Negative) {
      for (int i = 0; i < 4; ++i) r.ConstBytes[i] = static_cast<uint8_t>(v->Magnitude >> (8 * i));
    }
    return r;
  }

  const int width = MnemonicWidth(mnemonic);
  uint64_t value = v->Magnitude;
  if (v->Negative) {
    if (width == 0) return {};
    uint64_t full = uint64_t{1} << (8 * width);
    if (v->Magnitude > full / 2) return {};
    value = full - v->Magnitude;
  }
  if (width != 0) {
    if (value >= (uint64_t{1} << (8 * width))) return {};
    return ConstantOf(value, width);
  }
  if (OneOf(mnemonic, kByteConstantMnemonics) && value < 256) return ConstantOf(value, 1);
  if (OneOf(mnemonic, kWordConstantMnemonics) && value < 65536) return ConstantOf(value, 2);
  return {};
}

void RaiseMark(HighWaterMarks& marks, Mark mark, uint32_t index) {
  int i = static_cast<int>(index);
  switch (mark) {
    case Mark::kNone: break;
    case Mark::kSlave: marks.HighestSlave = std::max(marks.HighestSlave, i); break;
    case Mark::kCounter: marks.CounterCount = std::max(marks.CounterCount, i + 1); break;
    case Mark::kImpulse: marks.ImpulseCount = std::max(marks.ImpulseCount, i + 1); break;
  }
}

// The result of a parse as ParseOperand returns it: an indirect operand
// names a pointer, so it is never a bit; anything else is nothing.
OperandInfo Concluded(OperandInfo r, bool indirect) {
  if (indirect) r.IsBit = false;
  if (!r.IsByte && !r.IsBit) r = OperandInfo{};
  r.Indirect = indirect;
  r.AddrHi = static_cast<uint8_t>(r.Address >> 8);
  r.AddrLo = static_cast<uint8_t>(r.Address & 0xFF);
  return r;
}

// An operand label's operand, parsed once and kept in its table entry as
// one word. Only bits and bytes are kept: a constant's width is that of the
// statement that uses it, so it is parsed at every use. Packed gives 0 for
// what is not kept; no kept word is 0.
constexpr uint32_t kKept = 1u << 31, kKeptBit = 1u << 30, kKeptIndirect = 1u << 29;
constexpr int kKeptBitNoShift = 26, kKeptAreaShift = 16;

uint32_t Packed(const OperandInfo& r) {
  if ((!r.IsBit && !r.IsByte) || RowOf(r.Area).Constant || r.Address > 0xFFFF) return 0;
  return kKept | (r.IsBit ? kKeptBit : 0) | (r.Indirect ? kKeptIndirect : 0) |
         static_cast<uint32_t>(r.BitNo) << kKeptBitNoShift | static_cast<uint32_t>(r.Area) << kKeptAreaShift |
         r.Address;
}

// As Concluded leaves the result: a kept indirect operand is a byte (an
// indirect bit names nothing, so it is never kept).
OperandInfo Unpacked(uint32_t kept) {
  OperandInfo r;
  r.IsBit = (kept & kKeptBit) != 0;
  r.IsByte = !r.IsBit;
  r.Indirect = (kept & kKeptIndirect) != 0;
  r.BitNo = static_cast<uint8_t>(kept >> kKeptBitNoShift & 7);
  r.Area = static_cast<OperandArea>(kept >> kKeptAreaShift & 0x3F);
  r.Address = kept & 0xFFFF;
  r.AddrHi = static_cast<uint8_t>(r.Address >> 8);
  r.AddrLo = static_cast<uint8_t>(r.Address & 0xFF);
  return r;
}

static_assert(static_cast<uint32_t>(OperandArea::kConstant4) <= 0x3F, "an area fits in six bits");

// The characters an operand written directly can start with (after an
// "@"): a slave's digit, an indexed area's letter, a named operand's first
// character, K and A.
constexpr std::array<bool, 256> kDirectStarts = [] {
  std::array<bool, 256> starts{};
  for (char ch = '0'; ch <= '9'; ++ch) starts[static_cast<unsigned char>(ch)] = true;
  for (const IndexedArea& row : kIndexedAreas) starts[static_cast<unsigned char>(row.Letter)] = true;
  for (const NamedOperand& row : kNamedOperands) starts[static_cast<unsigned char>(row.Text[0])] = true;
  starts['K'] = starts['A'] = true;
  return starts;
}();

// False when ParseOperand is sure to find nothing in `text` and to change
// nothing: a text that starts with no operand's first character, or one
// without a "." longer than the longest named text (the only operands
// without one are named: SXS). Most label names are one or the other.
[[gnu::always_inline]] inline bool MayBeDirect(std::string_view text) {
  const size_t first = !text.empty() && text[0] == '@' ? 1 : 0;
  if (text.size() <= first || !kDirectStarts[static_cast<unsigned char>(text[first])]) return false;
  return text.size() <= kLongestNamed + 1 || text.find('.') != std::string_view::npos;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Up to `most` decimal digits at text[i] (at least one), their value in
// `n`; i ends past them. False when there is no digit.
[[gnu::always_inline]] inline bool ReadDigits(std::string_view text, size_t& i, size_t most, uint32_t& n) {
  const size_t start = i, end = std::min(text.size(), i + most);
  n = 0;
  for (; i < end; ++i) {
    const uint32_t digit = static_cast<uint8_t>(text[i] - '0');
    if (digit > 9) break;
    n = n * 10 + digit;
  }
  return i != start;
}

// The forms most statements write, M.n.b, H.n.b, r.n.b and the bytes M.n,
// H.n, r.n, read in one pass without splitting, into `r` as ParseOperand
// returns them (M and H raise no mark, but MarkNumber holds the index as the
// general parse leaves it). False, `r` untouched, for any other text, and
// for these forms with longer numbers than their ranges have or an "@"
// before a bit: the general parse decides those, and for every text read
// here it finds the same.
[[gnu::always_inline]] inline bool ReadPlainOperand(std::string_view text, bool indirect, OperandInfo& r) {
  const size_t size = text.size();
  if (size < 3) return false;
  uint32_t address, mark_number;
  OperandArea area;
  OperandMark mark = Mark::kNone;
  size_t i;
  if (text[1] == '.' && (text[0] == 'M' || text[0] == 'H')) {
    i = 2;
    uint32_t n;
    if (!ReadDigits(text, i, 4, n) || n > 1023) return false;
    area = text[0] == 'M' ? A::kM : A::kH;
    address = (text[0] == 'M' ? 0x9000 : 0x9400) + n;
    mark_number = n;
  } else {
    i = 0;
    uint32_t slave, n;
    if (!ReadDigits(text, i, 2, slave) || slave > kHighestSlave || i == size || text[i] != '.') return false;
    ++i;
    if (!ReadDigits(text, i, 3, n) || n >= kSlaveSize) return false;
    area = A::kSlave;
    address = kSlaveBase + kSlaveSize * slave + n;
    mark = Mark::kSlave;
    mark_number = slave;
  }
  uint32_t bit = 0;
  if (i != size) {
    // "@" before a bit names nothing: the general parse says so.
    if (indirect || size != i + 2 || text[i] != '.') return false;
    bit = static_cast<uint8_t>(text[i + 1] - '0');
    if (bit > 7) return false;
  }
  r.IsBit = i != size;
  r.IsByte = i == size;
  r.Area = area;
  r.Address = address;
  r.AddrHi = static_cast<uint8_t>(address >> 8);
  r.AddrLo = static_cast<uint8_t>(address);
  r.BitNo = static_cast<uint8_t>(bit);
  r.Indirect = indirect;
  r.Mark = mark;
  r.MarkNumber = static_cast<uint16_t>(mark_number);
  return true;
}

}  // namespace

namespace {

// ParseOperand for every text but the plain forms.
[[gnu::noinline]] OperandInfo ParseGeneral(const OperandScope& c, std::string_view text, bool indirect,
                                           std::string_view mnemonic, std::string_view second_word) {
  Parts p = Split(text);
  Mark mark = Mark::kNone;
  uint32_t mark_index = 0;
  OperandInfo r;
  if (p.Count <= 3) {
    std::string_view first = p.Part[0];
    if (first.size() == 1) {
      char letter = first[0];
      if (IsDigit(letter)) {
        r = Slave(p, mark, mark_index);
      } else if (letter == 'K') {
        r = Constant(p, mnemonic, second_word);
      } else if (letter == 'A') {
        r = Absolute(c, p);
      } else if (letter == 'T' || letter == 'F' || letter == 'W') {
        r = Named(c, text);
      } else {
        r = Indexed(c, p, mark, mark_index);
      }
    } else if (first.size() == 2) {
      r = Slave(p, mark, mark_index);
    } else if (p.Count == 1) {
      r = Named(c, text);
    }
  }

  r = Concluded(r, indirect);
  if (r.IsByte || r.IsBit) {
    r.Mark = mark;
    r.MarkNumber = static_cast<uint16_t>(mark_index);
  }
  return r;
}

}  // namespace

OperandInfo ParseOperand(const OperandScope& c, std::string_view text, std::string_view mnemonic,
                         std::string_view second_word) {
  const bool indirect = !text.empty() && text[0] == '@';
  if (indirect) text.remove_prefix(1);
  OperandInfo r;  // one result, built in the caller's place
  if (!ReadPlainOperand(text, indirect, r)) r = ParseGeneral(c, text, indirect, mnemonic, second_word);
  return r;
}

OperandInfo ResolveOperand(const Compilation& c, std::string_view text, std::string_view mnemonic,
                           std::string_view second_word) {
  const bool indirect = !text.empty() && text[0] == '@';
  const std::string_view name = text.substr(indirect ? 1 : 0);
  const size_t label = c.OperandLabels.EntryNumber(name);
  if (label == NameSlots::kAbsent) return ParseOperand(c, text, mnemonic, second_word);
  // A kept operand raises no marks: its declaration raised them already.
  const uint32_t kept = c.OperandLabels.Attached(label);
  OperandInfo r =
      kept ? Unpacked(kept)
           : ParseOperand(c, TrimRight(c.OperandLabels.Entry(label).Operand), mnemonic, second_word);
  if (indirect) {
    // "@" before the declared text: a pointer at the declared operand,
    // unless that text is indirect itself ("@@" names nothing).
    const OperandMark mark = r.Mark;
    const uint16_t number = r.MarkNumber;
    r = Concluded(r.Indirect ? OperandInfo{} : r, true);
    r.Mark = mark;
    r.MarkNumber = number;
  }
  r.LabelEntry = static_cast<uint32_t>(label);
  return r;
}

namespace {

// BitOperand for a text that is no plain bit.
[[gnu::noinline]] OperandInfo OtherBitOperand(Compilation& c, std::string_view text) {
  const StatementWords& w = c.Stmt.Words;
  OperandInfo r;  // one result, built in the caller's place
  if (MayBeDirect(text)) {
    r = ParseOperand(c, text, w.Word1, w.Word2);
    TakeParse(c, text, r);
    if (r.IsBit) return r;
  }
  r = ResolveOperand(c, text, w.Word1, w.Word2);
  TakeParse(c, text, r);
  return r;
}

}  // namespace

HighWaterMarks MarksOf(const OperandInfo& parsed) {
  HighWaterMarks marks;
  RaiseMark(marks, parsed.Mark, parsed.MarkNumber);
  return marks;
}

void RecordMarks(Compilation& c, const OperandInfo& parsed) { c.Stmt.Effects.Raise(MarksOf(parsed)); }

void RecordLabelUse(Compilation& c, std::string_view text, uint32_t entry) {
  const std::string_view name = text.substr(!text.empty() && text[0] == '@' ? 1 : 0);
  c.Stmt.Effects.UseLabel({name, entry, c.ColumnsOf(name)});
}

uint32_t KeptOperand(const OperandInfo& declared) { return Packed(declared); }

OperandInfo BitOperand(Compilation& c, std::string_view text) {
  // A plain bit names no label; only a slave's raises a mark.
  OperandInfo r;
  if (!ReadPlainOperand(text, false, r) || !r.IsBit) r = OtherBitOperand(c, text);
  else if (r.Mark != OperandMark::kNone) RecordMarks(c, r);
  return r;
}

bool TakePlainBit(Compilation& c, std::string_view text, bool write, OperandInfo& r) {
  if (!ReadPlainOperand(text, false, r) || !r.IsBit) return false;
  const AreaRow& area = RowOf(r.Area);
  if (write && !area.WritableBit) return false;
  if (r.Mark != OperandMark::kNone) RecordMarks(c, r);
  // A plain bit is no constant, no counter, names no label and is direct.
  c.Stmt.Effects.Use({write ? OperandUse::kWrite : OperandUse::kRead, 0, text, area.Name, r.Address, r.BitNo,
                      false, false, std::string_view(), -1, c.ColumnsOf(text)});
  return true;
}

OperandInfo ByteOperand(Compilation& c, std::string_view text) {
  OperandInfo r;
  if (ReadPlainOperand(text, false, r) && r.IsByte) {
    if (r.Mark != OperandMark::kNone) RecordMarks(c, r);
    return r;
  }
  const StatementWords& w = c.Stmt.Words;
  if (MayBeDirect(text)) {
    r = ParseOperand(c, text, w.Word1, w.Word2);
    TakeParse(c, text, r);
    if (r.IsByte) return r;
  }
  r = ResolveOperand(c, text, w.Word1, w.Word2);
  TakeParse(c, text, r);
  return r;
}

std::string BitNotation(uint32_t address, int bit) {
  for (const NamedOperand& row : kNamedOperands)
    if (row.IsBit && row.Address == address && row.BitNo == bit) return std::string(row.Text);
  for (const IndexedArea& a : kIndexedAreas) {
    if (a.Shape_ != Shape::kBit || a.BitNo != bit || address < a.Base || (address - a.Base) % a.Stride != 0)
      continue;
    const uint32_t n = (address - a.Base) / a.Stride;
    if (n <= a.MaxIndex)
      return std::string(1, a.Letter) + "." + std::to_string(n) + "." + std::string(a.Field);
  }
  return ByteNotation(address) + "." + std::to_string(bit);
}

int MnemonicWidth(std::string_view mnemonic) {
  switch (mnemonic.empty() ? '\0' : mnemonic.back()) {
    case '1': return 1;
    case '2': return 2;
    case '4': return 4;
    default: return 0;
  }
}

std::string ByteNotation(uint32_t address) {
  if (address >= kSlaveBase && address < kSlaveBase + kSlaveSize * (kHighestSlave + 1)) {
    const uint32_t offset = address - kSlaveBase;
    return std::to_string(offset / kSlaveSize) + "." + std::to_string(offset % kSlaveSize);
  }
  for (const IndexedArea& a : kIndexedAreas) {
    if (a.Shape_ == Shape::kBit || address < a.Base || (address - a.Base) % a.Stride != 0) continue;
    const uint32_t n = (address - a.Base) / a.Stride;
    if (n > a.MaxIndex) continue;
    std::string text = std::string(1, a.Letter) + "." + std::to_string(n);
    if (!a.Field.empty()) text += "." + std::string(a.Field);
    return text;
  }
  for (const NamedOperand& row : kNamedOperands)
    if (!row.IsBit && row.Address == address) return std::string(row.Text);
  char text[16];
  std::snprintf(text, sizeof text, "A.%04XH", static_cast<unsigned>(address & 0xFFFF));
  return text;
}
