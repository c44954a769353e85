#pragma once
// Code fragments that bring an operand where a handler's code expects it,
// and the accumulator cache. Each fragment builder takes its operand text,
// parses it (resolving a label when needed) and either appends its bytes to
// `out` and returns true, or appends nothing and returns false: the handler
// then fails the statement with its own message. They leave CachedAddress
// alone: the handler that emits them clears it.
#include <cstdint>
#include <string_view>

#include "compiler/code/statement_code.h"
#include "compiler/cpu8051/registers.h"
#include "compiler/state/statement_effects.h"

struct Compilation;
struct OperandInfo;

inline constexpr uint8_t kWork1 = 0x1C;  // internal RAM 0x1C..0x1F
inline constexpr uint8_t kWork2 = 0x18;  // internal RAM 0x18..0x1B

// DPTR on the destination operand (width 1, 2 or 4 selects the areas).
[[nodiscard]] bool PointToOperand(Compilation& c, std::string_view text, int width, StatementCode& out);
// The value of a source operand into WORK1 or WORK2 (`work` is kWork1/kWork2).
[[nodiscard]] bool LoadOperand(Compilation& c, std::string_view text, int width, uint8_t work,
                               StatementCode& out);
// The address of a source operand into WORK1 (2 bytes).
[[nodiscard]] bool LoadOperandAddress(Compilation& c, std::string_view text, StatementCode& out);

// The pointer sequence for a byte operand: MOV DPTR,#a, or the indirect load.
void EmitPointer(const OperandInfo& operand, StatementCode& out);

// The bit instructions' shared fetch: MOV DPTR,#a and MOVX A,@DPTR unless the
// byte is the cached one; afterwards the byte is cached.
void FetchBitByte(Compilation& c, const OperandInfo& bit, StatementCode& out);
// Records in the statement's effects that its code reads or writes
// `operand` (of `width` bytes; 0 for a bit) or takes its address; `text` is
// the operand as written.
void NoteOperandUse(Compilation& c, OperandUse::Kind use, int width, std::string_view text,
                    const OperandInfo& operand);

// ACC.b as a bit address.
inline constexpr uint8_t AccBit(uint8_t bit_no) { return cpu8051::BitOf(cpu8051::kAcc, bit_no); }
