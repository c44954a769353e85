#include "simulator/firmware/firmware_model.h"

#include <algorithm>
#include <cctype>

#include "simulator/firmware/code_builder.h"

namespace firmware_model {
namespace {

// Internal RAM: the operands, the registers of bank 0 and the model's own.
constexpr uint8_t kWork1 = 0x1C, kWork2 = 0x18;
constexpr uint8_t kHigh = 0x02;  // R2..R5: a product's high half, a remainder, a BCD result
constexpr uint8_t kBitCount = kScratch, kCarry = kScratch + 1;
constexpr uint8_t kAcc = 0xE0, kB = 0xF0, kDpl = 0x82, kDph = 0x83;
constexpr uint8_t kAccBit0 = 0xE0, kAccBit6 = 0xE6, kAccBit7 = 0xE7;
constexpr uint8_t kF0 = 0xD5;  // PSW.5: a routine's own flag

// Widths come in R7 to the shared bodies (1, 2 or 4).
constexpr int kWidths[] = {1, 2, 4};

// The routines with a width digit and the shared body each one enters
// with R7 = width: through a core that leaves its result in WORK1 and C =
// 1 when the result is to be stored ("result"), or directly ("direct").
struct WidthRoutine {
  std::string_view Name;
  std::string_view Body;
  bool ThroughCore;
};
constexpr WidthRoutine kWidthRoutines[] = {
    {"MOV", "store", false}, {"INC", "inc", false}, {"DEC", "dec", false},      {"NEG", "neg", false},
    {"ABS", "abs", false},   {"CMP", "cmp", false}, {"ADD", "add", true},       {"SUB", "sub", true},
    {"MUL", "mul", true},    {"DIV", "div", true},  {"BINBCD", "binbcd", true}, {"BCDBIN", "bcdbin", true},
    {"RCL", "rcl", false},   {"STO", "sto", false},
};
// The register forms: X := Y op X through the core of the same name.
constexpr std::string_view kRegisterOps[] = {"ADD", "SUB", "MUL", "DIV"};
constexpr std::string_view kOtherRoutines[] = {"ANDB",   "ORB",    "XORB",   "CPLB",
                                               "MOVBLK", "RESMEM", "CMPBLK", "CMP"};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

void Return(CodeBuilder& b) { b.Op<"SETB C">().code().Ret(); }

// R6 := R7, the byte count of a loop over the operand.
void CountBytes(CodeBuilder& b) { b.MovARn(7).MovRnA(6); }

// A loop over R7 bytes from R0 (and R1) upwards; `step` is its body.
template <typename Step>
void ByteLoop(CodeBuilder& b, const std::string& label, Step step) {
  CountBytes(b);
  b.Label(label);
  step();
  b.IncRn(0).IncRn(1).DjnzRn(6, label);
}

// flags: A = the new bits, B = the bits this routine leaves alone; DPTR
// kept (in R2:R3, which no caller needs any more by then).
void SetFlags(CodeBuilder& b) {
  b.Label("fm_flags");
  b.MovRnA(4).MovRnDirect(2, kDpl).MovRnDirect(3, kDph);
  b.code().MovDptr(kFlagByte).MovxAFromDptr();
  b.Op<"ANL A,{d1}">(kB).OrlARn(4).code().MovxDptrFromA();
  b.MovDirectRn(kDpl, 2).MovDirectRn(kDph, 3).code().Ret();
}

void Flags(CodeBuilder& b, uint8_t written) {
  b.code().MovDirectImmediate(kB, static_cast<uint8_t>(~written));
  b.Lcall("fm_flags");
}

// One flag bit from C: F.C or F.E := C.
void FlagFromCarry(CodeBuilder& b, uint8_t flag) {
  b.ClrA().code().MovBitC(flag == kFlagCarry ? kAccBit6 : kAccBit7);
  Flags(b, flag);
}

// store: R7 bytes from WORK1 (store_r0: from R0) to DPTR upwards.
// result: after a core, store only when it left C = 1.
void Store(CodeBuilder& b) {
  b.Label("fm_result");
  b.Jc("fm_store");
  Return(b);
  b.Label("fm_store");
  b.MovRnImmediate(0, kWork1);
  b.Label("fm_store_r0");
  CountBytes(b);
  b.Label("fm_store_loop");
  b.MovAAtR0().code().MovxDptrFromA().IncDptr();
  b.IncRn(0).DjnzRn(6, "fm_store_loop");
  Return(b);
}

// D := D + 1 and D - 1, with wrap-around: a carry through the bytes.
void IncDec(CodeBuilder& b) {
  for (const bool inc : {true, false}) {
    const std::string name = inc ? "fm_inc" : "fm_dec";
    b.Label(name);
    b.Op<"SETB C">();
    b.Label(name + "_loop");
    b.code().MovxAFromDptr();
    if (inc) b.AddcImmediate(0);
    else b.SubbImmediate(0);
    b.code().MovxDptrFromA().IncDptr();
    b.DjnzRn(7, name + "_loop");
    Return(b);
  }
}

// D := -D and NOT D; D := |WORK1|, WORK1 a two's complement number (the
// most negative one stays as it is).
void Negate(CodeBuilder& b) {
  b.Label("fm_neg");
  b.ClrC();
  b.Label("fm_neg_loop");
  b.code().MovxAFromDptr().MovDirectA(kB);
  b.ClrA().Op<"SUBB A,{d1}">(kB).code().MovxDptrFromA().IncDptr();
  b.DjnzRn(7, "fm_neg_loop");
  Return(b);

  b.Label(BodyLabel("CPLB"));
  b.code().MovxAFromDptr();
  b.Op<"CPL A">().code().MovxDptrFromA();
  Return(b);

  b.Label("fm_abs");
  b.code().MovAImmediate(kWork1 - 1);
  b.Op<"ADD A,R7">().MovRnA(0).MovAAtR0();
  b.Jnb(kAccBit7, "fm_store");
  b.MovRnImmediate(0, kWork1).ClrC();
  ByteLoop(b, "fm_abs_loop", [&] { b.ClrA().Op<"SUBB A,@R0">().MovAtR0A(); });
  b.Ljmp("fm_store");
}

// WORK1 := WORK1 op WORK2 over R7 bytes; F.C := the carry or borrow out.
void AddSub(CodeBuilder& b) {
  for (const bool add : {true, false}) {
    const std::string name = add ? "fm_add" : "fm_sub";
    b.Label(name);
    b.MovRnImmediate(0, kWork1).MovRnImmediate(1, kWork2).ClrC();
    ByteLoop(b, name + "_loop", [&] {
      b.MovAAtR0();
      if (add) b.Op<"ADDC A,@R1">();
      else b.Op<"SUBB A,@R1">();
      b.MovAtR0A();
    });
    FlagFromCarry(b, kFlagCarry);
    Return(b);
  }
}

// R2.. (R7 bytes) := 0.
void ClearHigh(CodeBuilder& b) {
  b.MovRnImmediate(0, kHigh);
  CountBytes(b);  // before A := 0: it goes through A
  b.ClrA();
  const std::string loop = "fm_clear" + std::to_string(b.Here());
  b.Label(loop);
  b.MovAtR0A().IncRn(0).DjnzRn(6, loop);
}

// Bits of the operand width: kBitCount := 8 * R7.
void CountBits(CodeBuilder& b) {
  b.MovARn(7).Op<"RL A">().Op<"RL A">().Op<"RL A">().code().MovDirectA(kBitCount);
}

// R7 bytes from R0 to R1.
void Copy(CodeBuilder& b, uint8_t from, uint8_t to, const std::string& label) {
  b.MovRnImmediate(0, from).MovRnImmediate(1, to);
  ByteLoop(b, label, [&] { b.MovAAtR0().Op<"MOV @R1,A">(); });
}

// Shifts R7 bytes down by one bit, C in at the top, out at the bottom.
// `low` is the lowest byte's address; the top one is found from R7.
void ShiftRight(CodeBuilder& b, uint8_t low, const std::string& label) {
  b.code().MovBitC(kF0);  // ADD A,R7 changes C
  b.code().MovAImmediate(static_cast<uint8_t>(low - 1));
  b.Op<"ADD A,R7">().MovRnA(0);
  b.code().MovCBit(kF0);
  CountBytes(b);
  b.Label(label);
  b.MovAAtR0().Op<"RRC A">().MovAtR0A().DecRn(0).DjnzRn(6, label);
}

// Shifts R7 bytes at `low` up by one bit, C in at the bottom, out at the top.
void ShiftLeft(CodeBuilder& b, uint8_t low, const std::string& label) {
  b.MovRnImmediate(0, low);
  CountBytes(b);
  b.Label(label);
  b.MovAAtR0().Op<"RLC A">().MovAtR0A().IncRn(0).DjnzRn(6, label);
}

// WORK1 := WORK1 * WORK2, the low R7 bytes of the product; F.C := the
// product did not fit. Shift and add: the high half in R2.., the low half
// shifted into WORK2 as its bits are used.
void Multiply(CodeBuilder& b) {
  b.Label("fm_mul");
  ClearHigh(b);
  CountBits(b);
  b.Label("fm_mul_bit");
  b.code().MovADirect(kWork2);
  b.ClrC().Jnb(kAccBit0, "fm_mul_shift");
  b.MovRnImmediate(0, kHigh).MovRnImmediate(1, kWork1);
  ByteLoop(b, "fm_mul_add", [&] { b.MovAAtR0().Op<"ADDC A,@R1">().MovAtR0A(); });
  b.Label("fm_mul_shift");
  // C is the carry of the addition: it enters the high half at the top.
  ShiftRight(b, kHigh, "fm_mul_high");
  ShiftRight(b, kWork2, "fm_mul_low");
  b.OpTo<"DJNZ {d1},{r2}">("fm_mul_bit", kBitCount);
  Copy(b, kWork2, kWork1, "fm_mul_copy");
  b.MovRnImmediate(0, kHigh);
  CountBytes(b);  // before A := 0: it goes through A
  b.ClrA();
  b.Label("fm_mul_over");
  b.Op<"ORL A,@R0">().IncRn(0).DjnzRn(6, "fm_mul_over");
  b.Op<"ADD A,#{i1}">(0xFF);  // C := some byte of the high half is not 0
  FlagFromCarry(b, kFlagCarry);
  Return(b);
}

// WORK1 := WORK1 / WORK2, unsigned, truncated; a zero divisor leaves the
// destination as it was and sets F.E. Shift and subtract: the remainder in
// R2.., the quotient's bits shifted into WORK1 as the dividend's leave it.
void Divide(CodeBuilder& b) {
  b.Label("fm_div");
  b.MovRnImmediate(0, kWork2);
  CountBytes(b);  // before A := 0: it goes through A
  b.ClrA();
  b.Label("fm_div_zero");
  b.Op<"ORL A,@R0">().IncRn(0).DjnzRn(6, "fm_div_zero");
  b.Jnz("fm_div_start");
  b.Op<"SETB C">();
  FlagFromCarry(b, kFlagError);
  b.ClrC().code().Ret();
  b.Label("fm_div_start");
  ClearHigh(b);
  CountBits(b);
  b.Label("fm_div_bit");
  b.ClrC();
  ShiftLeft(b, kWork1, "fm_div_shift_low");
  ShiftLeft(b, kHigh, "fm_div_shift_high");
  b.code().MovBitC(kF0);  // the remainder's ninth (17th, 33rd) bit
  b.MovRnImmediate(0, kHigh).MovRnImmediate(1, kWork2).ClrC();
  ByteLoop(b, "fm_div_sub", [&] { b.MovAAtR0().Op<"SUBB A,@R1">().MovAtR0A(); });
  b.Jb(kF0, "fm_div_one").Jnc("fm_div_one");
  b.MovRnImmediate(0, kHigh).MovRnImmediate(1, kWork2).ClrC();
  ByteLoop(b, "fm_div_back", [&] { b.MovAAtR0().Op<"ADDC A,@R1">().MovAtR0A(); });
  b.Sjmp("fm_div_next");
  b.Label("fm_div_one");
  b.Op<"ORL {d1},#{i2}">(kWork1, 1);
  b.Label("fm_div_next");
  b.OpTo<"DJNZ {d1},{r2}">("fm_div_bit", kBitCount);
  b.ClrC();
  FlagFromCarry(b, kFlagError);
  Return(b);
}

// Outcome of WORK1 against WORK2, unsigned, in F.<, F.= and F.>. Run in
// most scans of a program, so kept short: R7 counts the bytes (the width
// is not needed after the loop), the outcome goes into R4 and straight
// into the flag byte (DPTR is not kept: nothing is stored after it).
void Compare(CodeBuilder& b) {
  b.Label("fm_cmp");
  b.MovRnImmediate(0, kWork1).MovRnImmediate(1, kWork2).MovRnImmediate(2, 0).ClrC();
  b.Label("fm_cmp_loop");
  b.MovAAtR0().Op<"SUBB A,@R1">().OrlARn(2).MovRnA(2).IncRn(0).IncRn(1).DjnzRn(7, "fm_cmp_loop");
  b.MovRnImmediate(4, kFlagLess).Jc("fm_outcome");   // the borrow of the top byte
  b.MovRnImmediate(4, kFlagEqual).Jz("fm_outcome");  // A: every byte's difference ORed
  b.MovRnImmediate(4, kFlagGreater);
  b.Label("fm_outcome");
  b.code().MovDptr(kFlagByte).MovxAFromDptr();
  b.AnlImmediate(static_cast<uint8_t>(~(kFlagLess | kFlagEqual | kFlagGreater))).OrlARn(4);
  b.code().MovxDptrFromA();
  Return(b);
}

// BINBCD: WORK1 := the 2 * R7 decimal digits of WORK1 (unsigned), two a
// byte, the higher in the high nibble; a value with more digits leaves the
// destination and sets F.E. Double dabble: each bit shifted out of the
// top of the binary number doubles the decimal one in R2.. and adds it.
void BinaryToBcd(CodeBuilder& b) {
  b.Label("fm_binbcd");
  ClearHigh(b);
  CountBits(b);
  b.Op<"CLR {b1}">(kF0);
  b.Label("fm_binbcd_bit");
  b.ClrC();
  ShiftLeft(b, kWork1, "fm_binbcd_shift");
  b.MovRnImmediate(0, kHigh);
  CountBytes(b);
  b.Label("fm_binbcd_double");
  b.MovAAtR0().Op<"ADDC A,{d1}">(kAcc).Op<"DA A">().MovAtR0A().IncRn(0).DjnzRn(6, "fm_binbcd_double");
  b.Jnc("fm_binbcd_fits");
  b.code().SetbBit(kF0);
  b.Label("fm_binbcd_fits");
  b.OpTo<"DJNZ {d1},{r2}">("fm_binbcd_bit", kBitCount);
  b.Jnb(kF0, "fm_bcd_done");
  b.Label("fm_bcd_error");
  b.Op<"SETB C">();
  FlagFromCarry(b, kFlagError);
  b.ClrC().code().Ret();
  b.Label("fm_bcd_done");
  Copy(b, kHigh, kWork1, "fm_bcd_copy");
  b.ClrC();
  FlagFromCarry(b, kFlagError);
  Return(b);
}

// BCDBIN: the reverse; a nibble above 9 leaves the destination, sets F.E.
void BcdToBinary(CodeBuilder& b) {
  b.Label("fm_bcdbin");
  b.MovRnImmediate(0, kWork1);
  CountBytes(b);
  b.Label("fm_bcdbin_check");
  for (const bool high : {true, false}) {
    b.MovAAtR0();
    if (high) b.Op<"SWAP A">();
    b.AnlImmediate(0x0F).ClrC().SubbImmediate(10).Jnc("fm_bcd_error");
  }
  b.IncRn(0).DjnzRn(6, "fm_bcdbin_check");
  ClearHigh(b);
  b.MovDirectRn(kBitCount, 7);
  b.code().MovAImmediate(kWork1 - 1);
  b.Op<"ADD A,R7">().MovRnA(0);
  b.Label("fm_bcdbin_byte");
  for (const bool high : {true, false}) {
    b.MovAAtR0();
    if (high) b.Op<"SWAP A">();
    b.AnlImmediate(0x0F).code().MovDirectA(kCarry);
    b.Lcall("fm_times10");
  }
  b.DecRn(0).OpTo<"DJNZ {d1},{r2}">("fm_bcdbin_byte", kBitCount);
  b.Ljmp("fm_bcd_done");
}

// R2.. := R2.. * 10 + the digit in kCarry.
void TimesTen(CodeBuilder& b) {
  b.Label("fm_times10");
  b.MovRnImmediate(1, kHigh);
  CountBytes(b);
  b.Label("fm_times10_loop");
  b.Op<"MOV A,@R1">().code().MovDirectImmediate(kB, 10);
  b.Op<"MUL AB">().Op<"ADD A,{d1}">(kCarry).Op<"MOV @R1,A">();
  b.ClrA().Op<"ADDC A,{d1}">(kB).code().MovDirectA(kCarry);
  b.IncRn(1).DjnzRn(6, "fm_times10_loop");
  b.code().Ret();
}

// D := WORK1 op WORK2 for the bytes.
void Bytewise(CodeBuilder& b) {
  for (const std::string_view name : {"ANDB", "ORB", "XORB"}) {
    b.Label(BodyLabel(name));
    b.code().MovADirect(kWork1);
    if (name == "ANDB") b.Op<"ANL A,{d1}">(kWork2);
    else if (name == "ORB") b.OrlADirect(kWork2);
    else b.Op<"XRL A,{d1}">(kWork2);
    b.code().MovxDptrFromA();
    Return(b);
  }
}

// R2:R3 := DPTR, DPTR := R2:R3, and WORK1's address in and out of DPTR.
void SaveDptr(CodeBuilder& b) { b.MovRnDirect(2, kDpl).MovRnDirect(3, kDph); }
void RestoreDptr(CodeBuilder& b) { b.MovDirectRn(kDpl, 2).MovDirectRn(kDph, 3); }
void OtherToDptr(CodeBuilder& b) { b.code().MovDirectDirect(kDpl, kWork1).MovDirectDirect(kDph, kWork1 + 1); }
void DptrToOther(CodeBuilder& b) { b.code().MovDirectDirect(kWork1, kDpl).MovDirectDirect(kWork1 + 1, kDph); }

// RESMEM: WORK1 bytes at DPTR := 0.
void ResMem(CodeBuilder& b) {
  b.Label(BodyLabel("RESMEM"));
  b.code().MovADirect(kWork1);
  b.Jz("fm_block_done").MovRnA(7).ClrA();
  b.Label("fm_resmem_loop");
  b.code().MovxDptrFromA().IncDptr();
  b.DjnzRn(7, "fm_resmem_loop");
  b.Label("fm_block_done");
  Return(b);
}

// MOVBLK: WORK2 bytes from WORK1's address to DPTR's, rising.
void MovBlk(CodeBuilder& b) {
  b.Label(BodyLabel("MOVBLK"));
  b.code().MovADirect(kWork2);
  b.Jz("fm_block_done").MovRnA(7);
  SaveDptr(b);
  b.Label("fm_movblk_loop");
  OtherToDptr(b);
  b.code().MovxAFromDptr().IncDptr();
  DptrToOther(b);
  RestoreDptr(b);
  b.code().MovxDptrFromA().IncDptr();
  SaveDptr(b);
  b.DjnzRn(7, "fm_movblk_loop");
  Return(b);
}

// CMPBLK: the block at DPTR against the one at WORK1's address, WORK2
// bytes, rising: the first that differ decide.
void CmpBlk(CodeBuilder& b) {
  b.Label(BodyLabel("CMPBLK"));
  b.code().MovAImmediate(kFlagEqual);
  b.MovRnA(4);
  b.code().MovADirect(kWork2);
  b.Jz("fm_cmpblk_done").MovRnA(7);
  b.Label("fm_cmpblk_loop");
  b.code().MovxAFromDptr().IncDptr();
  b.MovRnA(5);
  SaveDptr(b);
  OtherToDptr(b);
  b.code().MovxAFromDptr().IncDptr();
  DptrToOther(b);
  RestoreDptr(b);
  b.MovRnA(6).MovARn(5);
  b.CjneADirect(0x06, "fm_cmpblk_differ");  // R6
  b.DjnzRn(7, "fm_cmpblk_loop");
  b.Sjmp("fm_cmpblk_done");
  b.Label("fm_cmpblk_differ");
  b.code().MovAImmediate(kFlagGreater);
  b.Jnc("fm_cmpblk_greater");
  b.code().MovAImmediate(kFlagLess);
  b.Label("fm_cmpblk_greater");
  b.MovRnA(4);
  b.Label("fm_cmpblk_done");
  b.MovARn(4);
  Flags(b, kFlagLess | kFlagEqual | kFlagGreater);
  Return(b);
}

// RCLn: Y := X, X := WORK1 (n bytes, zero above); STOn: D := X's low n
// bytes; ADD ... DIV: X := Y op X over four bytes, Y kept; CMP: Y against X.
void Registers(CodeBuilder& b) {
  b.Label("fm_rcl");
  b.MovRnImmediate(0, kRegisterX).MovRnImmediate(1, kRegisterY).MovRnImmediate(6, 4);
  b.Label("fm_rcl_push");
  b.MovAAtR0().Op<"MOV @R1,A">().ClrA().MovAtR0A();
  b.IncRn(0).IncRn(1).DjnzRn(6, "fm_rcl_push");
  Copy(b, kWork1, kRegisterX, "fm_rcl_copy");
  Return(b);

  b.Label("fm_sto");
  b.MovRnImmediate(0, kRegisterX).Ljmp("fm_store_r0");

  // WORK1 := Y, WORK2 := X, R7 := 4.
  b.Label("fm_registers");
  b.MovRnImmediate(7, 4);
  Copy(b, kRegisterY, kWork1, "fm_registers_y");
  Copy(b, kRegisterX, kWork2, "fm_registers_x");
  b.code().Ret();

  b.Label("fm_register_result");
  b.Jnc("fm_register_kept");
  Copy(b, kWork1, kRegisterX, "fm_register_copy");
  b.Label("fm_register_kept");
  Return(b);

  for (const std::string_view op : kRegisterOps) {
    b.Label(BodyLabel(op));
    b.Lcall("fm_registers").Lcall("fm_" + Lower(op)).Ljmp("fm_register_result");
  }
  b.Label(BodyLabel("CMP"));
  b.Lcall("fm_registers").Ljmp("fm_cmp");
}

}  // namespace

const std::vector<Reading> kReadings = {
    {true, "MOV1/2/4", "D := W1"},
    {true, "ANDB, ORB, XORB", "D := W1 AND/OR/XOR W2"},
    {true, "CPLB, INC1/2/4, DEC1/2/4, NEG1/2/4", "D := NOT D, D + 1, D - 1, -D"},
    {true, "ABS1/2/4", "D := |W1|"},
    {true, "ADD, SUB, MUL, DIV 1/2/4", "D := W1 + W2, W1 - W2, W1 * W2, W1 / W2"},
    {true, "BINBCD1/2/4, BCDBIN1/2/4",
     "D := W1 in packed decimal digits (two a byte, low byte first), and back"},
    {false, "SUB, DIV", "W1 - W2 and W1 / W2 (byte2 by byte3)"},
    {false, "arithmetic",
     "unsigned, wrap-around to the width; NEG and ABS two's complement, ABS of the lowest "
     "number is itself; DIV truncates"},
    {false, "carry, overflow",
     "ADD, SUB and MUL set F.C to the carry, the borrow, a product that does not fit"},
    {false, "errors",
     "division by zero, a BCD nibble above 9, a number with too many digits for BINBCD: D is "
     "kept and F.E set (F.E := 0 after a good DIV, BINBCD, BCDBIN)"},
    {false, "CMP1/2/4, CMPBLK",
     "W1 against W2, unsigned; block byte1 against block byte2, the first bytes that "
     "differ: F.<, F.=, F.> at 0x9F10, one of them 1"},
    {false, "MOVBLK, RESMEM",
     "MOVBLK copies byte3 bytes from byte2's block to byte1's, rising; RESMEM clears "
     "byte2 bytes from byte1; a count of 0 does nothing"},
    {false, "RCL, STO, ADD ... CMP",
     "a register file of two 4-byte registers X and Y: RCLn Y := X, X := W1; "
     "STOn D := X; ADD/SUB/MUL/DIV X := Y op X; CMP Y against X"},
    {false, "TIM, CNT", "the counter model (--model=counters)"},
    {false, "system flags", "F.1 always 1, F.0 always 0, F.P 1 in the first scan only"},
    {false, "READ, WRITE", "no slave: recorded, not modelled, as RESWD, IOREFR and SFR"},
};

bool Models(std::string_view routine) {
  for (const WidthRoutine& r : kWidthRoutines) {
    for (int width : kWidths) {
      if (routine == std::string(r.Name) + std::to_string(width)) return true;
    }
  }
  for (const std::string_view op : kRegisterOps)
    if (routine == op) return true;
  return std::find(std::begin(kOtherRoutines), std::end(kOtherRoutines), routine) != std::end(kOtherRoutines);
}

std::string BodyLabel(std::string_view routine) { return "fm_body_" + std::string(routine); }

void EmitBodies(CodeBuilder& b) {
  for (const WidthRoutine& r : kWidthRoutines) {
    for (int width : kWidths) {
      b.Label(BodyLabel(std::string(r.Name) + std::to_string(width)));
      b.MovRnImmediate(7, static_cast<uint8_t>(width));
      if (r.ThroughCore) b.Lcall("fm_" + std::string(r.Body)).Ljmp("fm_result");
      else b.Ljmp("fm_" + std::string(r.Body));
    }
  }
  SetFlags(b);
  Store(b);
  IncDec(b);
  Negate(b);
  AddSub(b);
  Multiply(b);
  Divide(b);
  Compare(b);
  BinaryToBcd(b);
  BcdToBinary(b);
  TimesTen(b);
  Bytewise(b);
  ResMem(b);
  MovBlk(b);
  CmpBlk(b);
  Registers(b);
}

std::string HeaderText() {
  std::string text =
      "assumption: routines follow the built-in firmware model (--model=firmware), this project's reading, "
      "not the logic's firmware:\n";
  for (const Reading& r : kReadings) {
    text += (r.ByName ? "  by name: " : "  assumed: ") + std::string(r.Routines) + ": " +
            std::string(r.Does) + "\n";
  }
  return text;
}

}  // namespace firmware_model
