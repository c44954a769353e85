#pragma once
// The byte vocabulary of the code generator: a statement's 8051 bytes, built
// with helpers named after the instructions they emit, so that a handler reads
// like its listing. Each helper names its instruction by the pattern of the
// opcode table (compiler/cpu8051), which holds every encoding. Addresses of
// LJMP/LCALL and MOV DPTR are emitted high byte first, as the 8051 wants them.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/cpu8051/opcode_table.h"

class StatementCode {
 public:
  StatementCode() = default;
  StatementCode(std::initializer_list<uint8_t> bytes) : Bytes_(bytes) {}

  StatementCode& Byte(uint8_t b) {
    Bytes_.push_back(b);
    return *this;
  }
  // Byte by byte: an instruction is one to three bytes, too few for a range insert to pay.
  StatementCode& Bytes(std::initializer_list<uint8_t> bs) {
    for (uint8_t b : bs) Bytes_.push_back(b);
    return *this;
  }
  StatementCode& Append(const StatementCode& other) {
    Room(other.size());
    Bytes_.insert(Bytes_.end(), other.Bytes_.begin(), other.Bytes_.end());
    return *this;
  }

  // Data moves
  StatementCode& MovDptr(uint16_t a) { return Op<"MOV DPTR,#{w1}">(Hi(a), Lo(a)); }
  StatementCode& MovxAFromDptr() { return Op<"MOVX A,@DPTR">(); }
  StatementCode& MovxDptrFromA() { return Op<"MOVX @DPTR,A">(); }
  StatementCode& IncDptr() { return Op<"INC DPTR">(); }
  StatementCode& MovDirectImmediate(uint8_t d, uint8_t v) { return Op<"MOV {d1},#{i2}">(d, v); }
  StatementCode& MovDirectA(uint8_t d) { return Op<"MOV {d1},A">(d); }
  StatementCode& MovADirect(uint8_t d) { return Op<"MOV A,{d1}">(d); }
  StatementCode& MovDirectDirect(uint8_t dst, uint8_t src) { return Op<"MOV {d2},{d1}">(src, dst); }
  StatementCode& MovAImmediate(uint8_t v) { return Op<"MOV A,#{i1}">(v); }
  StatementCode& SwapA() { return Op<"SWAP A">(); }
  StatementCode& MovcAFromAPlusPc() { return Op<"MOVC A,@A+PC">(); }

  // Registers R0..R7 of the current bank
  StatementCode& MovRImmediate(int r, uint8_t v) { return RegisterOp<"MOV R0,#{i1}">(r, v); }  // MOV Rr,#v
  StatementCode& MovAR(int r) { return RegisterOp<"MOV A,R0">(r); }                            // MOV A,Rr
  StatementCode& IncR(int r) { return RegisterOp<"INC R0">(r); }                               // INC Rr

  // Bit operations on the carry flag
  StatementCode& MovCBit(uint8_t bit) { return Op<"MOV C,{b1}">(bit); }
  StatementCode& MovBitC(uint8_t bit) { return Op<"MOV {b1},C">(bit); }
  StatementCode& AnlCBit(uint8_t bit) { return Op<"ANL C,{b1}">(bit); }
  StatementCode& AnlCNotBit(uint8_t bit) { return Op<"ANL C,/{b1}">(bit); }
  StatementCode& OrlCBit(uint8_t bit) { return Op<"ORL C,{b1}">(bit); }
  StatementCode& OrlCNotBit(uint8_t bit) { return Op<"ORL C,/{b1}">(bit); }
  StatementCode& CplC() { return Op<"CPL C">(); }
  StatementCode& SetbBit(uint8_t bit) { return Op<"SETB {b1}">(bit); }
  StatementCode& ClrBit(uint8_t bit) { return Op<"CLR {b1}">(bit); }
  StatementCode& CplBit(uint8_t bit) { return Op<"CPL {b1}">(bit); }

  // Flow; a relative jump counts from the byte after it
  StatementCode& Jnc(uint8_t rel) { return Op<"JNC {r1}">(rel); }
  StatementCode& Sjmp(uint8_t rel) { return Op<"SJMP {r1}">(rel); }
  StatementCode& DjnzR(int r, uint8_t rel) { return RegisterOp<"DJNZ R0,{r1}">(r, rel); }  // DJNZ Rr,rel
  StatementCode& Ljmp(uint16_t a) { return Op<"LJMP {l1}">(Hi(a), Lo(a)); }
  StatementCode& Lcall(uint16_t a) { return Op<"LCALL {l1}">(Hi(a), Lo(a)); }
  StatementCode& Ret() { return Op<"RET">(); }
  StatementCode& Nop() { return Op<"NOP">(); }

  // The length in bytes of the instruction with this pattern.
  template <cpu8051::Pattern P>
  static constexpr size_t kLength = cpu8051::kOpcodes[cpu8051::OpcodeOf(P.view())].Length;

  // Room for a fragment before it is built byte by byte.
  StatementCode& Reserve() {
    Room(1);
    return *this;
  }

  size_t size() const { return Bytes_.size(); }
  bool empty() const { return Bytes_.empty(); }
  void clear() { Bytes_.clear(); }
  const std::vector<uint8_t>& bytes() const { return Bytes_; }
  uint8_t& operator[](size_t i) { return Bytes_[i]; }
  uint8_t operator[](size_t i) const { return Bytes_[i]; }
  bool operator==(const StatementCode& other) const = default;

  // "90 90 00 E0" — for test messages and golden files.
  std::string Hex() const;

  static constexpr uint8_t Hi(uint16_t a) { return static_cast<uint8_t>(a >> 8); }
  static constexpr uint8_t Lo(uint16_t a) { return static_cast<uint8_t>(a & 0xFF); }

 private:
  // The instruction of pattern P (see opcode_table.h) with its operand bytes
  // in encoding order; the build checks that their count fits the pattern.
  template <cpu8051::Pattern P, typename... Operands>
  StatementCode& Op(Operands... operands) {
    constexpr uint8_t opcode = cpu8051::OpcodeOf(P.view());
    static_assert(sizeof...(Operands) + 1 == cpu8051::kOpcodes[opcode].Length,
                  "operand bytes do not fit the pattern");
    return Bytes({opcode, static_cast<uint8_t>(operands)...});
  }

  // The Rn form of an R0 pattern: the table keeps R0..R7 consecutive.
  template <cpu8051::Pattern P, typename... Operands>
  StatementCode& RegisterOp(int r, Operands... operands) {
    constexpr uint8_t opcode = cpu8051::OpcodeOf(P.view());
    static_assert(sizeof...(Operands) + 1 == cpu8051::kOpcodes[opcode].Length,
                  "operand bytes do not fit the pattern");
    return Bytes({static_cast<uint8_t>(opcode + (r & 7)), static_cast<uint8_t>(operands)...});
  }

  // Room for `more` bytes. A buffer grows to room for a whole statement or
  // fragment at once (most are far shorter), so that one built from empty
  // is allocated once, not once per doubling.
  void Room(size_t more) {
    if (Bytes_.capacity() - Bytes_.size() < more) Grow(more);
  }
  void Grow(size_t more);

  std::vector<uint8_t> Bytes_;
};
