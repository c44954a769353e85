#pragma once
// The byte vocabulary of the code generator: a statement's 8051 bytes, built
// with helpers named after the instructions they emit, so that a handler reads
// like its listing. Addresses of LJMP/LCALL and MOV DPTR are emitted high byte
// first, as the 8051 wants them.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class StatementCode {
 public:
  StatementCode() = default;
  StatementCode(std::initializer_list<uint8_t> bytes) : bytes_(bytes) {}

  StatementCode& Byte(uint8_t b) { bytes_.push_back(b); return *this; }
  StatementCode& Bytes(std::initializer_list<uint8_t> bs) { bytes_.insert(bytes_.end(), bs); return *this; }
  StatementCode& Append(const StatementCode& other) {
    bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
    return *this;
  }

  // Data moves
  StatementCode& MovDptr(uint16_t a) { return Bytes({0x90, Hi(a), Lo(a)}); }    // MOV DPTR,#a
  StatementCode& MovxAFromDptr() { return Byte(0xE0); }                         // MOVX A,@DPTR
  StatementCode& MovxDptrFromA() { return Byte(0xF0); }                         // MOVX @DPTR,A
  StatementCode& IncDptr() { return Byte(0xA3); }                               // INC DPTR
  StatementCode& MovDirectImmediate(uint8_t d, uint8_t v) { return Bytes({0x75, d, v}); }  // MOV d,#v
  StatementCode& MovDirectA(uint8_t d) { return Bytes({0xF5, d}); }             // MOV d,A
  StatementCode& MovADirect(uint8_t d) { return Bytes({0xE5, d}); }             // MOV A,d
  StatementCode& MovDirectDirect(uint8_t dst, uint8_t src) { return Bytes({0x85, src, dst}); }  // MOV dst,src
  StatementCode& MovAImmediate(uint8_t v) { return Bytes({0x74, v}); }          // MOV A,#v
  StatementCode& SwapA() { return Byte(0xC4); }                                 // SWAP A

  // Bit operations on the carry flag
  StatementCode& MovCBit(uint8_t bit) { return Bytes({0xA2, bit}); }    // MOV C,bit
  StatementCode& MovBitC(uint8_t bit) { return Bytes({0x92, bit}); }    // MOV bit,C
  StatementCode& AnlCBit(uint8_t bit) { return Bytes({0x82, bit}); }    // ANL C,bit
  StatementCode& AnlCNotBit(uint8_t bit) { return Bytes({0xB0, bit}); } // ANL C,/bit
  StatementCode& OrlCBit(uint8_t bit) { return Bytes({0x72, bit}); }    // ORL C,bit
  StatementCode& OrlCNotBit(uint8_t bit) { return Bytes({0xA0, bit}); } // ORL C,/bit
  StatementCode& CplC() { return Byte(0xB3); }                          // CPL C
  StatementCode& SetbBit(uint8_t bit) { return Bytes({0xD2, bit}); }    // SETB bit
  StatementCode& ClrBit(uint8_t bit) { return Bytes({0xC2, bit}); }     // CLR bit
  StatementCode& CplBit(uint8_t bit) { return Bytes({0xB2, bit}); }     // CPL bit

  // Flow
  StatementCode& Jnc(uint8_t rel) { return Bytes({0x50, rel}); }        // JNC rel
  StatementCode& Ljmp(uint16_t a) { return Bytes({0x02, Hi(a), Lo(a)}); }
  StatementCode& Lcall(uint16_t a) { return Bytes({0x12, Hi(a), Lo(a)}); }
  StatementCode& Ret() { return Byte(0x22); }
  StatementCode& Nop() { return Byte(0x00); }

  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  void clear() { bytes_.clear(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  uint8_t& operator[](size_t i) { return bytes_[i]; }
  uint8_t operator[](size_t i) const { return bytes_[i]; }
  bool operator==(const StatementCode& other) const = default;

  // "90 90 00 E0" — for test messages and golden files.
  std::string Hex() const;

  static constexpr uint8_t Hi(uint16_t a) { return static_cast<uint8_t>(a >> 8); }
  static constexpr uint8_t Lo(uint16_t a) { return static_cast<uint8_t>(a & 0xFF); }

 private:
  std::vector<uint8_t> bytes_;
};
