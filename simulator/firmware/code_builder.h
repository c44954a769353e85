#pragma once
// 8051 code placed at a fixed origin, with named labels: the compiler's own
// StatementCode vocabulary for what the compiler emits, plus the
// instructions the stand-in firmware needs beyond it, each by its pattern
// in the opcode table. Jumps to labels are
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
  CodeBuilder& MovRnA(int n) { return Register<"MOV R0,A">(n); }
  CodeBuilder& MovARn(int n) { return Register<"MOV A,R0">(n); }
  CodeBuilder& MovRnImmediate(int n, uint8_t v) { return Register<"MOV R0,#{i1}">(n, v); }
  CodeBuilder& MovRnDirect(int n, uint8_t d) { return Register<"MOV R0,{d1}">(n, d); }
  CodeBuilder& MovDirectRn(uint8_t d, int n) { return Register<"MOV {d1},R0">(n, d); }
  CodeBuilder& MovAAtR0() { return Op<"MOV A,@R0">(); }
  CodeBuilder& MovAtR0A() { return Op<"MOV @R0,A">(); }
  CodeBuilder& MovDirectAtR0(uint8_t d) { return Op<"MOV {d1},@R0">(d); }
  CodeBuilder& MovAtR0Direct(uint8_t d) { return Op<"MOV @R0,{d1}">(d); }
  CodeBuilder& IncRn(int n) { return Register<"INC R0">(n); }
  CodeBuilder& DecDirect(uint8_t d) { return Op<"DEC {d1}">(d); }
  CodeBuilder& OrlADirect(uint8_t d) { return Op<"ORL A,{d1}">(d); }
  CodeBuilder& XrlDirectImmediate(uint8_t d, uint8_t v) { return Op<"XRL {d1},#{i2}">(d, v); }
  CodeBuilder& MovcAAtADptr() { return Op<"MOVC A,@A+DPTR">(); }
  CodeBuilder& ClrA() { return Op<"CLR A">(); }
  CodeBuilder& IncA() { return Op<"INC A">(); }
  CodeBuilder& IncDirect(uint8_t d) { return Op<"INC {d1}">(d); }
  CodeBuilder& DecRn(int n) { return Register<"DEC R0">(n); }
  CodeBuilder& AddImmediate(uint8_t v) { return Op<"ADD A,#{i1}">(v); }
  CodeBuilder& AddcImmediate(uint8_t v) { return Op<"ADDC A,#{i1}">(v); }
  CodeBuilder& SubbImmediate(uint8_t v) { return Op<"SUBB A,#{i1}">(v); }
  CodeBuilder& SubbARn(int n) { return Register<"SUBB A,R0">(n); }
  CodeBuilder& OrlARn(int n) { return Register<"ORL A,R0">(n); }
  CodeBuilder& AnlARn(int n) { return Register<"ANL A,R0">(n); }
  CodeBuilder& XrlARn(int n) { return Register<"XRL A,R0">(n); }
  CodeBuilder& AnlImmediate(uint8_t v) { return Op<"ANL A,#{i1}">(v); }
  CodeBuilder& OrlImmediate(uint8_t v) { return Op<"ORL A,#{i1}">(v); }
  CodeBuilder& PushDirect(uint8_t d) { return Op<"PUSH {d1}">(d); }
  CodeBuilder& PopDirect(uint8_t d) { return Op<"POP {d1}">(d); }
  CodeBuilder& ClrC() { return Op<"CLR C">(); }
  CodeBuilder& Reti() { return Op<"RETI">(); }
  CodeBuilder& JmpAtADptr() { return Op<"JMP @A+DPTR">(); }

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
  CodeBuilder& Sjmp(const std::string& label) { return OpTo<"SJMP {r1}">(label); }
  CodeBuilder& Jz(const std::string& label) { return OpTo<"JZ {r1}">(label); }
  CodeBuilder& Jnz(const std::string& label) { return OpTo<"JNZ {r1}">(label); }
  CodeBuilder& Jc(const std::string& label) { return OpTo<"JC {r1}">(label); }
  CodeBuilder& Jnc(const std::string& label) { return OpTo<"JNC {r1}">(label); }
  CodeBuilder& Jb(uint8_t bit, const std::string& label) { return OpTo<"JB {b1},{r2}">(label, bit); }
  CodeBuilder& Jnb(uint8_t bit, const std::string& label) { return OpTo<"JNB {b1},{r2}">(label, bit); }
  CodeBuilder& Jbc(uint8_t bit, const std::string& label) { return OpTo<"JBC {b1},{r2}">(label, bit); }
  CodeBuilder& CjneAImmediate(uint8_t v, const std::string& label) {
    return OpTo<"CJNE A,#{i1},{r2}">(label, v);
  }
  CodeBuilder& CjneADirect(uint8_t d, const std::string& label) { return OpTo<"CJNE A,{d1},{r2}">(label, d); }
  CodeBuilder& CjneRnImmediate(int n, uint8_t v, const std::string& label) {
    return RegisterTo<"CJNE R0,#{i1},{r2}">(label, n, v);
  }
  CodeBuilder& DjnzDirect(uint8_t d, const std::string& label) { return OpTo<"DJNZ {d1},{r2}">(label, d); }
  CodeBuilder& DjnzRn(int n, const std::string& label) { return RegisterTo<"DJNZ R0,{r1}">(label, n); }
  CodeBuilder& Ljmp(const std::string& label) { return Absolute(cpu8051::OpcodeOf("LJMP {l1}"), label); }
  CodeBuilder& Lcall(const std::string& label) { return Absolute(cpu8051::OpcodeOf("LCALL {l1}"), label); }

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
  // The Rn form of an R0 pattern (the table keeps R0..R7 consecutive),
  // without and with a relative jump to `label` as its last byte.
  template <cpu8051::Pattern P, typename... Operands>
  CodeBuilder& Register(int n, Operands... operands) {
    constexpr uint8_t opcode = cpu8051::OpcodeOf(P.view());
    static_assert(sizeof...(Operands) + 1 == cpu8051::kOpcodes[opcode].Length,
                  "operand bytes do not fit the pattern");
    return Emit({static_cast<uint8_t>(opcode + (n & 7)), static_cast<uint8_t>(operands)...});
  }
  template <cpu8051::Pattern P, typename... Operands>
  CodeBuilder& RegisterTo(const std::string& label, int n, Operands... operands) {
    constexpr uint8_t opcode = cpu8051::OpcodeOf(P.view());
    static_assert(sizeof...(Operands) + 2 == cpu8051::kOpcodes[opcode].Length,
                  "operand bytes do not fit the pattern");
    return Relative({static_cast<uint8_t>(opcode + (n & 7)), static_cast<uint8_t>(operands)...}, label);
  }
  CodeBuilder& Relative(std::initializer_list<uint8_t> head, const std::string& label);
  CodeBuilder& Absolute(uint8_t opcode, const std::string& label);

  uint16_t Origin;
  StatementCode Code;
  std::map<std::string, uint16_t> Labels;
  std::vector<Fixup> Fixups;
};
