// The conditional part of a statement, found by decoding its code.
#include "simulator/report.h"

#include <gtest/gtest.h>

namespace {

struct PartCase {
  const char* Name;
  std::vector<uint8_t> Code;  // one statement at 0x2000
  int Jnc;                    // offset of the JNC that skips to the end; -1: none
};

const PartCase kParts[] = {
    // MOV C,20H.0; JNC +5; MOV DPTR,#9000H; MOVX A,@DPTR; SETB ACC.1; MOVX @DPTR,A
    {"a SET's body", {0xA2, 0x00, 0x50, 0x07, 0x90, 0x90, 0x00, 0xE0, 0xD2, 0xE1, 0xF0}, 2},
    // MOV DPTR,#5002H; MOVX A,@DPTR; MOVX @DPTR,A: the 50 02 is an operand, not a jump to the end
    {"an operand byte that looks like a JNC", {0x90, 0x50, 0x02, 0xE0, 0xF0}, -1},
    // JNC +2 over MOVX A,@DPTR; MOVX @DPTR,A: the jump stops short of the end
    {"a JNC inside the statement", {0x50, 0x01, 0xE0, 0xF0}, -1},
    // MOV C,20H.0; JNC +0: nothing to skip
    {"an empty body", {0xA2, 0x00, 0x50, 0x00}, -1},
    // MOV C,20H.0; then the reserved opcode: the statement is not all code
    {"a statement with a data byte", {0xA2, 0x00, 0xA5, 0x50, 0x00}, -1},
};

TEST(ConditionalPart, DecodedFromTheStatementStart) {
  for (const PartCase& c : kParts) {
    CompiledProgram program;
    program.Image.assign(0x2000, 0xFF);
    program.Image.insert(program.Image.end(), c.Code.begin(), c.Code.end());
    const StatementPlace s{"P.PRG", 1, 0x2000, static_cast<uint32_t>(c.Code.size()), "", {}};
    const std::optional<ConditionalPart> part = ConditionalPartOf(program, s);
    if (c.Jnc < 0) {
      EXPECT_FALSE(part) << c.Name;
      continue;
    }
    ASSERT_TRUE(part) << c.Name;
    EXPECT_EQ(part->Jnc, 0x2000u + c.Jnc) << c.Name;
    EXPECT_EQ(part->Body, 0x2000u + c.Jnc + 2) << c.Name;
  }
}

}  // namespace
