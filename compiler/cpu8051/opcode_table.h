#pragma once
// The 8051 instruction set as data: one row per opcode with its mnemonic
// pattern, its length in bytes and its machine cycles (12 clocks each). The
// emitters of the code generator look their opcodes up here by pattern and
// the decoder renders the patterns, so an encoding is written only once.
//
// A pattern is the instruction as an assembler writes it, with each operand
// byte a placeholder {kN} that names the kind k and the byte N (1 or 2) of
// the instruction it comes from; the position matters for MOV dir,dir, whose
// source byte comes first:
//   {dN} direct address     {bN} bit address       {iN} immediate byte
//   {wN} immediate word     {lN} 16-bit code address (bytes N, N+1, high first)
//   {rN} relative jump: signed, from the address after the instruction
//   {pN} 11-bit code address: high 3 bits in the opcode, in the 2-KB page of
//        the address after the instruction
// The one reserved opcode, 0xA5, has an empty pattern.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cpu8051 {

struct OpcodeRow {
  std::string_view Pattern;
  uint8_t Length;  // bytes, opcode included
  uint8_t Cycles;  // machine cycles; 0 for the reserved opcode
};

// Indexed by opcode.
inline constexpr std::array<OpcodeRow, 256> kOpcodes = {{
    // 0x00
    {"NOP", 1, 1},
    {"AJMP {p1}", 2, 2},
    {"LJMP {l1}", 3, 2},
    {"RR A", 1, 1},
    {"INC A", 1, 1},
    {"INC {d1}", 2, 1},
    {"INC @R0", 1, 1},
    {"INC @R1", 1, 1},
    {"INC R0", 1, 1},
    {"INC R1", 1, 1},
    {"INC R2", 1, 1},
    {"INC R3", 1, 1},
    {"INC R4", 1, 1},
    {"INC R5", 1, 1},
    {"INC R6", 1, 1},
    {"INC R7", 1, 1},
    // 0x10
    {"JBC {b1},{r2}", 3, 2},
    {"ACALL {p1}", 2, 2},
    {"LCALL {l1}", 3, 2},
    {"RRC A", 1, 1},
    {"DEC A", 1, 1},
    {"DEC {d1}", 2, 1},
    {"DEC @R0", 1, 1},
    {"DEC @R1", 1, 1},
    {"DEC R0", 1, 1},
    {"DEC R1", 1, 1},
    {"DEC R2", 1, 1},
    {"DEC R3", 1, 1},
    {"DEC R4", 1, 1},
    {"DEC R5", 1, 1},
    {"DEC R6", 1, 1},
    {"DEC R7", 1, 1},
    // 0x20
    {"JB {b1},{r2}", 3, 2},
    {"AJMP {p1}", 2, 2},
    {"RET", 1, 2},
    {"RL A", 1, 1},
    {"ADD A,#{i1}", 2, 1},
    {"ADD A,{d1}", 2, 1},
    {"ADD A,@R0", 1, 1},
    {"ADD A,@R1", 1, 1},
    {"ADD A,R0", 1, 1},
    {"ADD A,R1", 1, 1},
    {"ADD A,R2", 1, 1},
    {"ADD A,R3", 1, 1},
    {"ADD A,R4", 1, 1},
    {"ADD A,R5", 1, 1},
    {"ADD A,R6", 1, 1},
    {"ADD A,R7", 1, 1},
    // 0x30
    {"JNB {b1},{r2}", 3, 2},
    {"ACALL {p1}", 2, 2},
    {"RETI", 1, 2},
    {"RLC A", 1, 1},
    {"ADDC A,#{i1}", 2, 1},
    {"ADDC A,{d1}", 2, 1},
    {"ADDC A,@R0", 1, 1},
    {"ADDC A,@R1", 1, 1},
    {"ADDC A,R0", 1, 1},
    {"ADDC A,R1", 1, 1},
    {"ADDC A,R2", 1, 1},
    {"ADDC A,R3", 1, 1},
    {"ADDC A,R4", 1, 1},
    {"ADDC A,R5", 1, 1},
    {"ADDC A,R6", 1, 1},
    {"ADDC A,R7", 1, 1},
    // 0x40
    {"JC {r1}", 2, 2},
    {"AJMP {p1}", 2, 2},
    {"ORL {d1},A", 2, 1},
    {"ORL {d1},#{i2}", 3, 2},
    {"ORL A,#{i1}", 2, 1},
    {"ORL A,{d1}", 2, 1},
    {"ORL A,@R0", 1, 1},
    {"ORL A,@R1", 1, 1},
    {"ORL A,R0", 1, 1},
    {"ORL A,R1", 1, 1},
    {"ORL A,R2", 1, 1},
    {"ORL A,R3", 1, 1},
    {"ORL A,R4", 1, 1},
    {"ORL A,R5", 1, 1},
    {"ORL A,R6", 1, 1},
    {"ORL A,R7", 1, 1},
    // 0x50
    {"JNC {r1}", 2, 2},
    {"ACALL {p1}", 2, 2},
    {"ANL {d1},A", 2, 1},
    {"ANL {d1},#{i2}", 3, 2},
    {"ANL A,#{i1}", 2, 1},
    {"ANL A,{d1}", 2, 1},
    {"ANL A,@R0", 1, 1},
    {"ANL A,@R1", 1, 1},
    {"ANL A,R0", 1, 1},
    {"ANL A,R1", 1, 1},
    {"ANL A,R2", 1, 1},
    {"ANL A,R3", 1, 1},
    {"ANL A,R4", 1, 1},
    {"ANL A,R5", 1, 1},
    {"ANL A,R6", 1, 1},
    {"ANL A,R7", 1, 1},
    // 0x60
    {"JZ {r1}", 2, 2},
    {"AJMP {p1}", 2, 2},
    {"XRL {d1},A", 2, 1},
    {"XRL {d1},#{i2}", 3, 2},
    {"XRL A,#{i1}", 2, 1},
    {"XRL A,{d1}", 2, 1},
    {"XRL A,@R0", 1, 1},
    {"XRL A,@R1", 1, 1},
    {"XRL A,R0", 1, 1},
    {"XRL A,R1", 1, 1},
    {"XRL A,R2", 1, 1},
    {"XRL A,R3", 1, 1},
    {"XRL A,R4", 1, 1},
    {"XRL A,R5", 1, 1},
    {"XRL A,R6", 1, 1},
    {"XRL A,R7", 1, 1},
    // 0x70
    {"JNZ {r1}", 2, 2},
    {"ACALL {p1}", 2, 2},
    {"ORL C,{b1}", 2, 2},
    {"JMP @A+DPTR", 1, 2},
    {"MOV A,#{i1}", 2, 1},
    {"MOV {d1},#{i2}", 3, 2},
    {"MOV @R0,#{i1}", 2, 1},
    {"MOV @R1,#{i1}", 2, 1},
    {"MOV R0,#{i1}", 2, 1},
    {"MOV R1,#{i1}", 2, 1},
    {"MOV R2,#{i1}", 2, 1},
    {"MOV R3,#{i1}", 2, 1},
    {"MOV R4,#{i1}", 2, 1},
    {"MOV R5,#{i1}", 2, 1},
    {"MOV R6,#{i1}", 2, 1},
    {"MOV R7,#{i1}", 2, 1},
    // 0x80
    {"SJMP {r1}", 2, 2},
    {"AJMP {p1}", 2, 2},
    {"ANL C,{b1}", 2, 2},
    {"MOVC A,@A+PC", 1, 2},
    {"DIV AB", 1, 4},
    {"MOV {d2},{d1}", 3, 2},
    {"MOV {d1},@R0", 2, 2},
    {"MOV {d1},@R1", 2, 2},
    {"MOV {d1},R0", 2, 2},
    {"MOV {d1},R1", 2, 2},
    {"MOV {d1},R2", 2, 2},
    {"MOV {d1},R3", 2, 2},
    {"MOV {d1},R4", 2, 2},
    {"MOV {d1},R5", 2, 2},
    {"MOV {d1},R6", 2, 2},
    {"MOV {d1},R7", 2, 2},
    // 0x90
    {"MOV DPTR,#{w1}", 3, 2},
    {"ACALL {p1}", 2, 2},
    {"MOV {b1},C", 2, 2},
    {"MOVC A,@A+DPTR", 1, 2},
    {"SUBB A,#{i1}", 2, 1},
    {"SUBB A,{d1}", 2, 1},
    {"SUBB A,@R0", 1, 1},
    {"SUBB A,@R1", 1, 1},
    {"SUBB A,R0", 1, 1},
    {"SUBB A,R1", 1, 1},
    {"SUBB A,R2", 1, 1},
    {"SUBB A,R3", 1, 1},
    {"SUBB A,R4", 1, 1},
    {"SUBB A,R5", 1, 1},
    {"SUBB A,R6", 1, 1},
    {"SUBB A,R7", 1, 1},
    // 0xA0
    {"ORL C,/{b1}", 2, 2},
    {"AJMP {p1}", 2, 2},
    {"MOV C,{b1}", 2, 1},
    {"INC DPTR", 1, 2},
    {"MUL AB", 1, 4},
    {"", 1, 0},
    {"MOV @R0,{d1}", 2, 2},
    {"MOV @R1,{d1}", 2, 2},
    {"MOV R0,{d1}", 2, 2},
    {"MOV R1,{d1}", 2, 2},
    {"MOV R2,{d1}", 2, 2},
    {"MOV R3,{d1}", 2, 2},
    {"MOV R4,{d1}", 2, 2},
    {"MOV R5,{d1}", 2, 2},
    {"MOV R6,{d1}", 2, 2},
    {"MOV R7,{d1}", 2, 2},
    // 0xB0
    {"ANL C,/{b1}", 2, 2},
    {"ACALL {p1}", 2, 2},
    {"CPL {b1}", 2, 1},
    {"CPL C", 1, 1},
    {"CJNE A,#{i1},{r2}", 3, 2},
    {"CJNE A,{d1},{r2}", 3, 2},
    {"CJNE @R0,#{i1},{r2}", 3, 2},
    {"CJNE @R1,#{i1},{r2}", 3, 2},
    {"CJNE R0,#{i1},{r2}", 3, 2},
    {"CJNE R1,#{i1},{r2}", 3, 2},
    {"CJNE R2,#{i1},{r2}", 3, 2},
    {"CJNE R3,#{i1},{r2}", 3, 2},
    {"CJNE R4,#{i1},{r2}", 3, 2},
    {"CJNE R5,#{i1},{r2}", 3, 2},
    {"CJNE R6,#{i1},{r2}", 3, 2},
    {"CJNE R7,#{i1},{r2}", 3, 2},
    // 0xC0
    {"PUSH {d1}", 2, 2},
    {"AJMP {p1}", 2, 2},
    {"CLR {b1}", 2, 1},
    {"CLR C", 1, 1},
    {"SWAP A", 1, 1},
    {"XCH A,{d1}", 2, 1},
    {"XCH A,@R0", 1, 1},
    {"XCH A,@R1", 1, 1},
    {"XCH A,R0", 1, 1},
    {"XCH A,R1", 1, 1},
    {"XCH A,R2", 1, 1},
    {"XCH A,R3", 1, 1},
    {"XCH A,R4", 1, 1},
    {"XCH A,R5", 1, 1},
    {"XCH A,R6", 1, 1},
    {"XCH A,R7", 1, 1},
    // 0xD0
    {"POP {d1}", 2, 2},
    {"ACALL {p1}", 2, 2},
    {"SETB {b1}", 2, 1},
    {"SETB C", 1, 1},
    {"DA A", 1, 1},
    {"DJNZ {d1},{r2}", 3, 2},
    {"XCHD A,@R0", 1, 1},
    {"XCHD A,@R1", 1, 1},
    {"DJNZ R0,{r1}", 2, 2},
    {"DJNZ R1,{r1}", 2, 2},
    {"DJNZ R2,{r1}", 2, 2},
    {"DJNZ R3,{r1}", 2, 2},
    {"DJNZ R4,{r1}", 2, 2},
    {"DJNZ R5,{r1}", 2, 2},
    {"DJNZ R6,{r1}", 2, 2},
    {"DJNZ R7,{r1}", 2, 2},
    // 0xE0
    {"MOVX A,@DPTR", 1, 2},
    {"AJMP {p1}", 2, 2},
    {"MOVX A,@R0", 1, 2},
    {"MOVX A,@R1", 1, 2},
    {"CLR A", 1, 1},
    {"MOV A,{d1}", 2, 1},
    {"MOV A,@R0", 1, 1},
    {"MOV A,@R1", 1, 1},
    {"MOV A,R0", 1, 1},
    {"MOV A,R1", 1, 1},
    {"MOV A,R2", 1, 1},
    {"MOV A,R3", 1, 1},
    {"MOV A,R4", 1, 1},
    {"MOV A,R5", 1, 1},
    {"MOV A,R6", 1, 1},
    {"MOV A,R7", 1, 1},
    // 0xF0
    {"MOVX @DPTR,A", 1, 2},
    {"ACALL {p1}", 2, 2},
    {"MOVX @R0,A", 1, 2},
    {"MOVX @R1,A", 1, 2},
    {"CPL A", 1, 1},
    {"MOV {d1},A", 2, 1},
    {"MOV @R0,A", 1, 1},
    {"MOV @R1,A", 1, 1},
    {"MOV R0,A", 1, 1},
    {"MOV R1,A", 1, 1},
    {"MOV R2,A", 1, 1},
    {"MOV R3,A", 1, 1},
    {"MOV R4,A", 1, 1},
    {"MOV R5,A", 1, 1},
    {"MOV R6,A", 1, 1},
    {"MOV R7,A", 1, 1},
}};

// The opcode whose pattern is `pattern`. Meant for constant expressions,
// where a pattern the table does not hold stops the build (constexpr, not
// consteval: clang 14 refuses consteval calls inside templates).
constexpr uint8_t OpcodeOf(std::string_view pattern) {
  for (size_t op = 0; op < kOpcodes.size(); ++op) {
    if (!pattern.empty() && kOpcodes[op].Pattern == pattern) return static_cast<uint8_t>(op);
  }
  throw "no 8051 instruction has this pattern";
}

// A pattern as a template argument: StatementCode's emitters name their
// instruction with it, and the build looks the opcode up.
template <size_t N>
struct Pattern {
  char Text[N];
  consteval Pattern(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) Text[i] = s[i];
  }
  constexpr std::string_view view() const { return {Text, N - 1}; }
};

namespace opcode_table_checks {

// The highest operand byte a pattern names, 0 without operands ({w}, {l}
// take two bytes).
consteval int LastOperandByte(std::string_view pattern) {
  int last = 0;
  for (size_t at = pattern.find('{'); at != std::string_view::npos; at = pattern.find('{', at + 1)) {
    const char kind = pattern[at + 1];
    const int byte = pattern[at + 2] - '0';
    const int end = byte + (kind == 'w' || kind == 'l' ? 1 : 0);
    if (end > last) last = end;
  }
  return last;
}

consteval bool LengthsFitPatterns() {
  for (const OpcodeRow& row : kOpcodes) {
    if (!row.Pattern.empty() && LastOperandByte(row.Pattern) != row.Length - 1) return false;
  }
  return true;
}

// Rn forms come in runs of eight consecutive opcodes, R0 first, so that an
// emitter may add the register number to the R0 opcode.
consteval bool RegisterRunsConsecutive() {
  for (size_t op = 0; op < kOpcodes.size(); ++op) {
    const std::string_view p = kOpcodes[op].Pattern;
    const size_t at = p.find("R0");
    if (at == std::string_view::npos || (at > 0 && p[at - 1] == '@')) continue;
    for (size_t r = 1; r < 8; ++r) {
      if (op + r >= kOpcodes.size()) return false;
      const std::string_view q = kOpcodes[op + r].Pattern;
      if (q.size() != p.size() || q.substr(0, at) != p.substr(0, at) ||
          q[at + 1] != static_cast<char>('0' + r) || q.substr(at + 2) != p.substr(at + 2)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace opcode_table_checks

static_assert(opcode_table_checks::LengthsFitPatterns(), "a row's length disagrees with its pattern");
static_assert(opcode_table_checks::RegisterRunsConsecutive(), "an Rn form is not a run of eight opcodes");

}  // namespace cpu8051
