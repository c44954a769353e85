#pragma once
// NAME.ASL (--asm): each source line followed by its code, one 8051
// instruction a line: bank:offset and linear address, bytes, the
// instruction, its machine cycles, and what the bytes mean (the firmware
// routine called, the firmware's far jump, call and return, the operand a
// DPTR load addresses with its labels, the label a jump goes to). Where the
// code runs past the end of a bank, its zero fill and link code follow the
// bank's last statement as code. Bytes that the code of a statement never
// executes (MOVASC texts), the message table and the text area are shown as
// data. Each statement ends with its size and the fewest and most machine
// cycles its own paths take; the end sums both up.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "compiler/state/placed_statement.h"

struct Compilation;

// What the listing takes from the placed statements: the names of addresses
// as the labels were declared, and where a JMP's block starts. It reads
// before the observer it was put in front of and passes every statement on.
class ListingReader : public StatementObserver {
 public:
  explicit ListingReader(StatementObserver* next = nullptr) : Next(next) {}
  void Placed(const PlacedStatement& s) override;
  void Finished() override;

  std::multimap<uint32_t, std::string> Bytes;     // data byte -> operand labels
  std::multimap<uint32_t, std::string> Bits;      // 8 * data byte + bit -> operand labels
  std::multimap<uint32_t, std::string> Programs;  // linear code address -> program labels
  std::vector<uint32_t> Blocks;                   // code address of each JMP, ascending

 private:
  StatementObserver* Next;
};

// The file of a program compiled without errors, its image finished, from
// what `reader` saw of its statements.
std::string AnnotatedListingText(const Compilation& c, const ListingReader& reader);
