#include "compiler/code/statement_code.h"

#include <gtest/gtest.h>

#include "compiler/cpu8051/decoder.h"

namespace {

struct EmitterCase {
  StatementCode Code;
  const char* Instruction;  // as the decoder writes it, at 0x2000
};

// Every emitter's bytes are one instruction, and it is the one the emitter
// is named after.
TEST(StatementCode, EveryEmitterDecodesToItsOwnInstruction) {
  const EmitterCase cases[] = {
      {StatementCode().MovDptr(0x9123), "MOV DPTR,#9123H"},
      {StatementCode().MovxAFromDptr(), "MOVX A,@DPTR"},
      {StatementCode().MovxDptrFromA(), "MOVX @DPTR,A"},
      {StatementCode().IncDptr(), "INC DPTR"},
      {StatementCode().MovDirectImmediate(0x1C, 0x5A), "MOV 1CH,#5AH"},
      {StatementCode().MovDirectA(0x83), "MOV DPH,A"},
      {StatementCode().MovADirect(0x19), "MOV A,19H"},
      {StatementCode().MovDirectDirect(0x82, 0xF0), "MOV DPL,B"},
      {StatementCode().MovAImmediate(0x07), "MOV A,#07H"},
      {StatementCode().SwapA(), "SWAP A"},
      {StatementCode().MovcAFromAPlusPc(), "MOVC A,@A+PC"},
      {StatementCode().MovRImmediate(0, 0x64), "MOV R0,#64H"},
      {StatementCode().MovRImmediate(7, 0x01), "MOV R7,#01H"},
      {StatementCode().MovAR(1), "MOV A,R1"},
      {StatementCode().IncR(1), "INC R1"},
      {StatementCode().MovCBit(0xE5), "MOV C,ACC.5"},
      {StatementCode().MovBitC(0x71), "MOV 2EH.1,C"},
      {StatementCode().AnlCBit(0xE0), "ANL C,ACC.0"},
      {StatementCode().AnlCNotBit(0xE1), "ANL C,/ACC.1"},
      {StatementCode().OrlCBit(0x72), "ORL C,2EH.2"},
      {StatementCode().OrlCNotBit(0xE7), "ORL C,/ACC.7"},
      {StatementCode().CplC(), "CPL C"},
      {StatementCode().SetbBit(0x70), "SETB 2EH.0"},
      {StatementCode().ClrBit(0xE2), "CLR ACC.2"},
      {StatementCode().CplBit(0xE3), "CPL ACC.3"},
      {StatementCode().Jnc(0x08), "JNC 200AH"},
      {StatementCode().Sjmp(0xFE), "SJMP 2000H"},
      {StatementCode().DjnzR(0, 0xF9), "DJNZ R0,1FFBH"},
      {StatementCode().Ljmp(0x2345), "LJMP 2345H"},
      {StatementCode().Lcall(0x1006), "LCALL 1006H"},
      {StatementCode().Ret(), "RET"},
      {StatementCode().Nop(), "NOP"},
  };
  for (const EmitterCase& c : cases) {
    const cpu8051::DecodedInstruction d = cpu8051::Decode(c.Code.bytes(), 0x2000);
    EXPECT_EQ(d.Text, c.Instruction) << c.Code.Hex();
    EXPECT_EQ(d.Length, c.Code.size()) << c.Instruction;
  }
}

}  // namespace
