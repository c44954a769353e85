#pragma once
// A program compiled for a run: the compiler's own compile in memory (its
// sources read from disk, nothing written), with what the compile recorded
// of every statement as it placed it: file, line, code address and length,
// the operands it writes, and the operand labels.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compiler/model/compile_options.h"
#include "platform/file_system.h"

// A bit (bit >= 0) or `width` bytes that a statement's code writes: bit
// outputs, the IN bit of TIM and CNT, and the destination of a data
// instruction (written by the routine it calls). Writes through a pointer
// and block routines, which take an address, are not counted.
struct OperandWrite {
  uint16_t Address = 0;
  int Bit = -1;
  int Width = 1;
};

struct StatementPlace {
  std::string File;  // file name as the compiler's messages give it
  uint32_t Line = 0;
  uint32_t Address = 0;
  uint32_t Length = 0;
  std::string Text;  // the line as written, blanks trimmed
  std::vector<OperandWrite> Writes;
  // The bits and bytes it reads or takes the address of, and an operand its
  // instruction reads without naming it (TIM counts T.100).
  std::vector<OperandWrite> Reads;
  std::string Implicit;
};

struct CompiledProgram {
  CompileOptions Options;                                   // as the model applies them (/K256 implies /E)
  std::vector<uint8_t> Image;                               // the object image, as NAME.OBJ holds it
  std::vector<StatementPlace> Statements;                   // statements with code, in address order
  std::vector<std::pair<std::string, std::string>> Labels;  // operand label, operand text, as declared
  int Counters = 0;                                         // one more than the highest counter used
  uint32_t CodeStart = 0;                                   // the model's address of the first statement
  std::vector<std::string> Sources;                         // the files the compile read, as it named them
  std::string Errors;                                       // the compile's messages; empty when it compiled
  // The statement whose code holds `address`, or null.
  const StatementPlace* At(uint32_t address) const;
};

// Compiles with the options of `compile` (e.g. "/K64 /E examples/TEST");
// `files` gives the sources. A compile with errors has `errors` set.
CompiledProgram CompileForRun(const std::string& compile_options, FileSystem& files);

// The program's (linear) address of code address `pc` while the window
// shows `bank`: in the 256-KB model, bank offset pc - 0x2000 (see
// stand_in.h); otherwise pc itself.
uint32_t LinearAddress(const CompiledProgram& program, uint16_t pc, uint8_t bank);

// Whether the code at `address` ran, by fetch counts per address from the
// program's code start.
bool Fetched(const CompiledProgram& program, uint32_t address, const std::vector<uint32_t>& fetches);

// "FILE:LINE" of the statement at `address`, or the address in hex.
std::string PlaceOf(const CompiledProgram& program, uint32_t address);
