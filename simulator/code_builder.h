#pragma once
// 8051 code placed at a fixed origin, with named labels: the compiler's own
// StatementCode vocabulary for what the compiler emits, plus the few
// instructions the stand-in firmware needs beyond it. Jumps to labels are
// recorded and patched once, by Finish, when every label is placed.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "compiler/code/statement_code.h"
#include "compiler/cpu8051/opcode_table.h"

class CodeBuilder {
 public:
  explicit CodeBuilder(uint16_t origin) : Origin(origin) {}

  uint16_t origin() const { return Origin; }
  uint16_t Here() const { return static_cast<uint16_t>(Origin + Code.size()); }
  // The compiler's emitters, for the instructions it knows.
  StatementCode& code() { return Code; }
  void Label(const std::string& name);
  // Moves the next byte to `address` (at or past Here()), filling with NOP.
  void Org(uint16_t address);

  // Registers, the accumulator and internal RAM
  CodeBuilder& MovRnA(int n) { return Emit({static_cast<uint8_t>(0xF8 + n)}); }
  CodeBuilder& MovARn(int n) { return Emit({static_cast<uint8_t>(0xE8 + n)}); }
  CodeBuilder& MovRnImmediate(int n, uint8_t v) { return Emit({static_cast<uint8_t>(0x78 + n), v}); }
  CodeBuilder& MovRnDirect(int n, uint8_t d) { return Emit({static_cast<uint8_t>(0xA8 + n), d}); }
  CodeBuilder& MovDirectRn(uint8_t d, int n) { return Emit({static_cast<uint8_t>(0x88 + n), d}); }
  CodeBuilder& MovAAtR0() { return Emit({0xE6}); }
  CodeBuilder& MovAtR0A() { return Emit({0xF6}); }
  CodeBuilder& MovDirectAtR0(uint8_t d) { return Emit({0x86, d}); }
  CodeBuilder& MovAtR0Direct(uint8_t d) { return Emit({0xA6, d}); }
  CodeBuilder& IncRn(int n) { return Emit({static_cast<uint8_t>(0x08 + n)}); }
  CodeBuilder& DecDirect(uint8_t d) { return Emit({0x15, d}); }
  CodeBuilder& OrlADirect(uint8_t d) { return Emit({0x45, d}); }
  CodeBuilder& XrlDirectImmediate(uint8_t d, uint8_t v) { return Emit({0x63, d, v}); }
  CodeBuilder& MovcAAtADptr() { return Emit({0x93}); }
  CodeBuilder& ClrA() { return Emit({0xE4}); }
  CodeBuilder& IncA() { return Emit({0x04}); }
  CodeBuilder& IncDirect(uint8_t d) { return Emit({0x05, d}); }
  CodeBuilder& DecRn(int n) { return Emit({static_cast<uint8_t>(0x18 + n)}); }
  CodeBuilder& AddImmediate(uint8_t v) { return Emit({0x24, v}); }
  CodeBuilder& AddcImmediate(uint8_t v) { return Emit({0x34, v}); }
  CodeBuilder& SubbImmediate(uint8_t v) { return Emit({0x94, v}); }
  CodeBuilder& SubbARn(int n) { return Emit({static_cast<uint8_t>(0x98 + n)}); }
  CodeBuilder& OrlARn(int n) { return Emit({static_cast<uint8_t>(0x48 + n)}); }
  CodeBuilder& AnlARn(int n) { return Emit({static_cast<uint8_t>(0x58 + n)}); }
  CodeBuilder& XrlARn(int n) { return Emit({static_cast<uint8_t>(0x68 + n)}); }
  CodeBuilder& AnlImmediate(uint8_t v) { return Emit({0x54, v}); }
  CodeBuilder& OrlImmediate(uint8_t v) { return Emit({0x44, v}); }
  CodeBuilder& PushDirect(uint8_t d) { return Emit({0xC0, d}); }
  CodeBuilder& PopDirect(uint8_t d) { return Emit({0xD0, d}); }
  CodeBuilder& ClrC() { return Emit({0xC3}); }
  CodeBuilder& Reti() { return Emit({0x32}); }
  CodeBuilder& JmpAtADptr() { return Emit({0x73}); }

  // Any instruction by its pattern in the opcode table, operand bytes in
  // encoding order: Op<"ADDC A,@R1">(), Op<"ORL {d1},#{i2}">(0x1C, 1).
  template <cpu8051::Pattern P, typename... Operands>
  CodeBuilder& Op(Operands... operands) {
    constexpr uint8_t opcode = cpu8051::OpcodeOf(P.view());
    static_assert(sizeof...(Operands) + 1 == cpu8051::kOpcodes[opcode].Length,
                  "operand bytes do not fit the pattern");
    return Emit({opcode, static_cast<uint8_t>(operands)...});
  }
  // The same for a pattern whose last byte is a relative jump, to `label`:
  // OpTo<"DJNZ {d1},{r2}">("loop", 0x4E).
  template <cpu8051::Pattern P, typename... Operands>
  CodeBuilder& OpTo(const std::string& label, Operands... operands) {
    constexpr uint8_t opcode = cpu8051::OpcodeOf(P.view());
    static_assert(sizeof...(Operands) + 2 == cpu8051::kOpcodes[opcode].Length,
                  "operand bytes do not fit the pattern");
    return Relative({opcode, static_cast<uint8_t>(operands)...}, label);
  }

  // Flow to labels
  CodeBuilder& Sjmp(const std::string& label) { return Relative({0x80}, label); }
  CodeBuilder& Jz(const std::string& label) { return Relative({0x60}, label); }
  CodeBuilder& Jnz(const std::string& label) { return Relative({0x70}, label); }
  CodeBuilder& Jc(const std::string& label) { return Relative({0x40}, label); }
  CodeBuilder& Jnc(const std::string& label) { return Relative({0x50}, label); }
  CodeBuilder& Jb(uint8_t bit, const std::string& label) { return Relative({0x20, bit}, label); }
  CodeBuilder& Jnb(uint8_t bit, const std::string& label) { return Relative({0x30, bit}, label); }
  CodeBuilder& Jbc(uint8_t bit, const std::string& label) { return Relative({0x10, bit}, label); }
  CodeBuilder& CjneAImmediate(uint8_t v, const std::string& label) { return Relative({0xB4, v}, label); }
  CodeBuilder& CjneADirect(uint8_t d, const std::string& label) { return Relative({0xB5, d}, label); }
  CodeBuilder& CjneRnImmediate(int n, uint8_t v, const std::string& label) {
    return Relative({static_cast<uint8_t>(0xB8 + n), v}, label);
  }
  CodeBuilder& DjnzDirect(uint8_t d, const std::string& label) { return Relative({0xD5, d}, label); }
  CodeBuilder& DjnzRn(int n, const std::string& label) {
    return Relative({static_cast<uint8_t>(0xD8 + n)}, label);
  }
  CodeBuilder& Ljmp(const std::string& label) { return Absolute(0x02, label); }
  CodeBuilder& Lcall(const std::string& label) { return Absolute(0x12, label); }

  // Patches every jump; false with `error` naming the first label that is
  // missing or out of reach.
  bool Finish(std::string* error);
  const std::vector<uint8_t>& bytes() const { return Code.bytes(); }
  // The address of a placed label (0 when unknown).
  uint16_t AddressOf(const std::string& label) const;

 private:
  struct Fixup {
    size_t At;    // offset of the byte to patch
    size_t Next;  // offset of the next instruction (relative jumps)
    bool Relative;
    std::string Label;
  };
  CodeBuilder& Emit(std::initializer_list<uint8_t> bytes) {
    Code.Bytes(bytes);
    return *this;
  }
  CodeBuilder& Relative(std::initializer_list<uint8_t> head, const std::string& label);
  CodeBuilder& Absolute(uint8_t opcode, const std::string& label);

  uint16_t Origin;
  StatementCode Code;
  std::map<std::string, uint16_t> Labels;
  std::vector<Fixup> Fixups;
};
