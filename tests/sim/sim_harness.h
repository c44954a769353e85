#pragma once
// Runs compiled programs in the 8051 simulator (s51) to check what the
// generated code does, not only which bytes it has.
//
//   sim::Program p = sim::CompileProgram("LD M.0.0\nOUT M.1.0\nEND\n");
//   ASSERT_TRUE(p.ok()) << p.errors;
//   sim::Outcome o = sim::Simulate(sim::SimFirmware("bit_firmware"), p,
//                                  {{sim::Space::kXram, 0x9000, 2}},        // watched
//                                  {{{{sim::Space::kXram, 0x9000, {1}}}}}); // one trial
//   ASSERT_TRUE(o.error.empty()) << o.error;  // o.after[0] == {0x01, 0x01}
//
// CompileProgram runs the real compile (RunCompile over an in-memory file
// system) and takes the code from 0x2000 out of the object file. Simulate
// loads a firmware and the code into one simulator session and runs the
// program once per trial: before each trial every watched byte is set to 0,
// then the trial's bytes are written; the firmware starts at 0x0000, calls
// the program at 0x2000 and must stop at kStopAddress; then the watched
// bytes are read. CheckTruthTable builds the trials of every combination of
// a few input bits and compares output bits with an expected function.
//
// A firmware is NAME.asm in this folder, registered in CMakeLists.txt with
// tavro_sim_firmware(NAME) and found with SimFirmware("NAME"). It must begin
// at 0x0000, set SP above internal RAM 0x2F, LCALL 0x2000 and then loop at
// kStopAddress (0x0060); routine stubs go at their firmware addresses.
// Only the 32-KB and 64-KB models run here (the code must lie below 64 KB).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/operands/operand_parser.h"

namespace sim {

inline constexpr uint16_t kProgramStart = 0x2000;
inline constexpr uint16_t kStopAddress = 0x0060;

struct Program {
  std::vector<uint8_t> Code;  // the object image from 0x2000, trailing 0xFF dropped
  std::string Errors;         // error lines and message boxes of the compile
  bool ok() const { return Errors.empty(); }
};

// Compiles `source` (lines separated by '\n') with the command-line options
// in `flags`, e.g. "/E" or "/K32 /X"; /K64 when no /K is given.
Program CompileProgram(const std::string& source, const std::string& flags = "");

// The parsed form of an operand as the compiler sees it ("M.1.3", "C.2.FL").
OperandInfo OperandOf(const std::string& text);

enum class Space { kXram, kIram };

struct Bytes {
  Space Space_;
  uint32_t Address;
  std::vector<uint8_t> Values;
};

struct Region {
  Space Space_;
  uint32_t Address;
  uint32_t Length;
};

// The memory written before one run of the program.
struct Trial {
  std::vector<Bytes> Set;
};

struct Firmware {
  std::string HexPath;
};

// The firmware NAME assembled from NAME.asm at build time.
Firmware SimFirmware(const std::string& name);

struct Outcome {
  std::string Error;                        // empty when every trial returned
  std::vector<std::vector<uint8_t>> After;  // per trial: the watched bytes, regions in order
};

// One simulator session; gives up after `timeout_seconds`. A failed session's
// error ends with the program's disassembly.
Outcome Simulate(const Firmware& firmware, const Program& program, const std::vector<Region>& watch,
                 const std::vector<Trial>& trials, int timeout_seconds = 30);

// Runs the program for each of the 2^n combinations of the n input bits
// (input i is bit i of the combination; the other bits of their bytes are 0)
// and compares output bit j with bit j of expected(combination). An output
// may also be an input (its value before the run). Returns "" or the
// mismatches, one line each.
std::string CheckTruthTable(const Firmware& firmware, const Program& program,
                            const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                            const std::function<uint32_t(uint32_t)>& expected);

// The same truth table run scan by scan by `simulate` on its own stand-in
// firmware: before scan k every byte that holds an input or an output is
// written as CheckTruthTable writes it for combination k, and each output
// is expected after that scan. Returns "" or simulate's messages.
std::string CheckTruthTableScanByScan(const std::string& source, const std::vector<std::string>& inputs,
                                      const std::vector<std::string>& outputs,
                                      const std::function<uint32_t(uint32_t)>& expected);

// A truth-table row: a program, its input and output bits, and the outputs
// expected for each combination of the inputs (output j is bit j).
struct TruthCase {
  const char* Name;
  const char* Source;
  std::vector<std::string> Inputs;
  std::vector<std::string> Outputs;
  std::function<uint32_t(uint32_t)> Expected;
};

// Bit i of x.
inline bool Bit(uint32_t x, int i) { return x >> i & 1; }

// The output bits 0, 1, ... of an expected function.
inline uint32_t Pack(std::initializer_list<bool> bits) {
  uint32_t value = 0;
  int j = 0;
  for (bool b : bits) value |= uint32_t{b} << j++;
  return value;
}

}  // namespace sim
