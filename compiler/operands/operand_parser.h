#pragma once
// The written forms of operands: bits and bytes of the logic's data memory,
// and constants. ParseOperand reads a text as written; ResolveOperand first
// replaces an operand label by the text it was declared with. Both are pure:
// they read the text, the options and the label tables and change nothing;
// what a parse would raise of the high-water marks comes back in the result,
// and the statement's handlers record it (TakeParse). Neither has messages:
// the caller reports an operand that is neither a bit nor a byte.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/model/code_model.h"
#include "compiler/operands/operand_area.h"
#include "compiler/state/compilation.h"

struct Compilation;

// The high-water mark a number in an operand raises.
enum class OperandMark : uint8_t { kNone, kSlave, kCounter, kImpulse };

struct OperandInfo {
  bool IsByte = false;  // a byte operand, or a valid constant
  bool IsBit = false;
  OperandArea Area = OperandArea::kNone;  // kNone when nothing matched
  uint32_t Address = 0;
  uint8_t AddrHi = 0, AddrLo = 0;
  uint8_t BitNo = 0;
  bool Indirect = false;
  std::array<uint8_t, 4> ConstBytes{};  // least significant first
  // What the parse raises of the high-water marks: a slave, counter or
  // impulse counter number (also where a label's text made the result invalid).
  OperandMark Mark = OperandMark::kNone;
  uint16_t MarkNumber = 0;
  static constexpr uint32_t kNoLabel = 0xFFFFFFFF;
  uint32_t LabelEntry = kNoLabel;  // the operand label that stood for the operand: its entry in the table
};

// `mnemonic` and `second_word` are the statement's Word1 and Word2: they
// settle the width of constants (kConstant1, 2 or 4). When `second_word` is
// "=" (a declaration) a constant is only checked and its Area is kConstant.
// Marks holds what the high-water marks rise to when the result is a bit or
// a byte.
OperandInfo ParseOperand(const OperandScope& scope, std::string_view text, std::string_view mnemonic,
                         std::string_view second_word);
inline OperandInfo ParseOperand(const Compilation& c, std::string_view text, std::string_view mnemonic,
                                std::string_view second_word) {
  return ParseOperand(c.Scope, text, mnemonic, second_word);
}

// A label's text as its declaration kept it, or else parsed; Label names it.
OperandInfo ResolveOperand(const Compilation& c, std::string_view text, std::string_view mnemonic,
                           std::string_view second_word);

// The high-water marks that `parsed` raises.
HighWaterMarks MarksOf(const OperandInfo& parsed);

// Records a parse of `text` the statement made: its high-water marks and
// its label use.
void RecordMarks(Compilation& c, const OperandInfo& parsed);
void RecordLabelUse(Compilation& c, std::string_view text, uint32_t entry);
inline void TakeParse(Compilation& c, std::string_view text, const OperandInfo& parsed) {
  if (parsed.Mark != OperandMark::kNone) RecordMarks(c, parsed);
  if (parsed.LabelEntry != OperandInfo::kNoLabel) RecordLabelUse(c, text, parsed.LabelEntry);
}

// What an operand label keeps of its operand as its declaration parsed it
// (with "=" as the second word), so that no use parses the text again; 0
// when each use must (a constant, whose width is the using statement's).
uint32_t KeptOperand(const OperandInfo& declared);

// ParseOperand, then ResolveOperand when the result is not a bit operand;
// the statement's own words settle the constant width. Both parses are
// taken into the statement's record.
OperandInfo BitOperand(Compilation& c, std::string_view text);
// The same for a byte operand.
OperandInfo ByteOperand(Compilation& c, std::string_view text);
// A bit instruction's usual operand in one step: when `text` is a plain bit
// (M.n.b, H.n.b, r.n.b) that `use` may take (written: a writable bit), `r`
// holds it and its marks and its use are recorded, as BitOperand and
// NoteOperandUse record them. False, nothing recorded and `r` unspecified,
// for any other text: the caller then takes the general way.
bool TakePlainBit(Compilation& c, std::string_view text, bool write, OperandInfo& r);
// False for most texts TakePlainBit declines (label names), by a look at
// their start: a plain bit's second character is "." or its first a digit.
inline bool MayBePlainBit(std::string_view text) {
  return text.size() >= 5 && (text[1] == '.' || static_cast<unsigned char>(text[0] - '0') <= 9);
}

// The written form of the data byte at `address` (the byte a DPTR load
// addresses): "M.5", "3.10", "C.2.CL", "W.SEC", or else "A.hhhhH".
std::string ByteNotation(uint32_t address);

// The written form of bit `bit` of that byte: a named bit ("F.1",
// "T.1000", "W.CB.ADJ"), a counter's or impulse counter's bit ("C.0.OUT",
// "P.3.IN"), else ByteNotation and the bit number ("M.5.3").
std::string BitNotation(uint32_t address, int bit);

// The timer/counter number of a C.n operand; -1 for any other.
inline int CounterNumber(const OperandInfo& operand) {
  constexpr uint32_t kCounterBase = 0x9800, kCounterSize = 5;
  if (operand.Area < OperandArea::kCounterCB || operand.Area > OperandArea::kCounterCkdw) return -1;
  return static_cast<int>((operand.Address - kCounterBase) / kCounterSize);
}

// The width that the last character of a mnemonic names (1, 2 or 4); 0 for
// any other mnemonic.
int MnemonicWidth(std::string_view mnemonic);
