#pragma once
// What a program model supplies to the one compile loop. The flat models (32
// and 64 KB) and the banked 256-KB model differ only here; the loop, the
// dispatch and the handlers never ask which model runs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/code/firmware_routines.h"
#include "compiler/model/compile_options.h"

class StatementCode;

// The three high-water marks of the operand parser, which the program header
// reports.
struct HighWaterMarks {
  int HighestSlave = 0;  // highest slave number used
  int CounterCount = 0;  // one more than the highest counter number used
  int ImpulseCount = 0;  // one more than the highest impulse number used
};

// What of a compile an operand's text is read by: the options and the
// model's bits.
struct OperandScope {
  bool XMemory = false;        // /X: X.n and the high absolute addresses
  bool FastPulseBits = false;  // the model has T.10 and T.20
};

// What a compiled program tells its model for the header and the statistics.
struct ProgramSummary {
  uint32_t CodeAddress = 0;  // first address past the code
  uint32_t TextTop = 0;      // the text area's pointer (the highest free text byte)
  HighWaterMarks Marks;
  // With a terminal: the message table's address, 0 when there are no messages.
  std::optional<uint32_t> MessageTable;
};

// The conditional flow statements whose target address is patched later.
enum class FlowKind { kJmp, kGoto, kGosub };

// A piece of the code area as the logic holds it: image addresses from..to
// (to excluded), whose first byte a loader puts at `load` (the bank in the
// upper 16 bits, the 8051's address within the bank below).
struct CodeRange {
  uint32_t From = 0, To = 0;
  uint32_t Load = 0;
  uint32_t Bank() const { return Load >> 16; }
  uint32_t Offset(uint32_t at) const { return (Load & 0xFFFF) + (at - From); }
};

// A firmware routine that the model's own flow code calls.
struct FlowRoutine {
  uint16_t Address = 0;
  std::string_view Name;  // what it does: "far jump", ...
};

class CodeModel {
 public:
  virtual ~CodeModel() = default;

  // The options in force: a model may ignore some of those given.
  virtual CompileOptions EffectiveOptions(const CompileOptions& given) const = 0;
  // Whether READ1..WRITE4 and IOREFR are instructions at all in this model.
  virtual bool HasZrvInstructions() const = 0;
  // Whether the pulse bits T.10 and T.20 exist.
  virtual bool HasFastPulseBits() const = 0;

  // The object image as created before the first statement (size, fill,
  // link codes, end mark).
  virtual std::vector<uint8_t> CreateImage() const = 0;
  // The address of the program's first statement.
  virtual uint32_t CodeStart() const = 0;
  // First address past the code area: message texts must end below it.
  virtual uint32_t ObjectLimit() const = 0;
  // Start of the text area's pointer (the highest free text byte).
  virtual uint32_t TextTopStart() const = 0;

  // Where a statement of `length` bytes goes when the next free address is
  // `at`: `at` itself, a later address (the statement moves, and is compiled
  // again there), or nullopt when it does not fit.
  virtual std::optional<uint32_t> Place(uint32_t at, size_t length) const = 0;

  // Emits the conditional jump or call of `kind` with a zero target and
  // returns where in `code` its target goes: the position PatchTarget takes,
  // counted from the start of `code`.
  virtual uint32_t EmitFlow(StatementCode& code, FlowKind kind) const = 0;
  // Emits the end of the program or of a subroutine.
  virtual void EmitEnd(StatementCode& code) const = 0;
  // Writes `target` into the address bytes at `position` of a flow statement.
  virtual void PatchTarget(std::vector<uint8_t>& image, uint32_t position, uint32_t target) const = 0;

  // The routines through which jumps, calls and returns cross banks; none
  // in a flat model.
  virtual std::vector<FlowRoutine> FlowRoutines() const = 0;
  // The code address that a call of `routine` uses.
  virtual uint16_t RoutineAddress(const FirmwareRoutine& routine, const CompileOptions& options) const = 0;

  // Completes the image of a program without errors: header, fill.
  virtual void FinishImage(std::vector<uint8_t>& image, const ProgramSummary& program) const = 0;
  // The lines of the statistics block that name the text and object use
  // (each ends with CR LF) and whether the message count is printed.
  virtual std::string UsageStatistics(const ProgramSummary& program) const = 0;
  virtual bool PrintsMessageCount(const CompileOptions& options) const = 0;

  // The code area from its start up to `end` (the first free address), one
  // range per bank, in address order.
  virtual std::vector<CodeRange> CodeRanges(uint32_t end) const = 0;
};

// The model for `options.ProgramModel`.
const CodeModel& ModelFor(int program_model);
