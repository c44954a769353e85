#include "simulator/model_notes.h"

#include <algorithm>
#include <span>

#include "compiler/cpu8051/decoder.h"
#include "compiler/cpu8051/opcode_table.h"
#include "simulator/firmware/firmware_model.h"

namespace {

constexpr uint8_t kLcall = cpu8051::OpcodeOf("LCALL {l1}");
constexpr size_t kPlacesShown = 4;

// The flags the model drives, by bit of 0x9F10 (F.0 is 0 with or without it).
struct FlagRow {
  const char* Name;
  int Bit;
};
constexpr FlagRow kDrivenFlags[] = {{"F.1", 1}, {"F.P", 2}, {"F.<", 3}, {"F.=", 4},
                                    {"F.>", 5}, {"F.C", 6}, {"F.E", 7}};

bool CoversFlag(uint16_t address, int bit, int width, int flag_bit) {
  if (bit >= 0) return address == firmware_model::kFlagByte && bit == flag_bit;
  return address <= firmware_model::kFlagByte && firmware_model::kFlagByte < address + width;
}

bool Writes(const StatementPlace& s, int flag_bit) {
  return std::any_of(s.Writes.begin(), s.Writes.end(),
                     [&](const OperandWrite& w) { return CoversFlag(w.Address, w.Bit, w.Width, flag_bit); });
}

// The statements that test `flag` as a bit, by its name or through a label:
// the reads the compile recorded for them.
bool ReadsFlag(const StatementPlace& s, int flag_bit) {
  return std::any_of(s.Reads.begin(), s.Reads.end(), [&](const OperandWrite& r) {
    return r.Bit == flag_bit && r.Address == firmware_model::kFlagByte;
  });
}

std::vector<const StatementPlace*> Readers(const CompiledProgram& program, const FlagRow& flag) {
  std::vector<const StatementPlace*> readers;
  for (const StatementPlace& s : program.Statements)
    if (!Writes(s, flag.Bit) && ReadsFlag(s, flag.Bit)) readers.push_back(&s);
  return readers;
}

bool SetByStimulus(const Stimulus& stimulus, const std::vector<Assignment>& forces, int flag_bit) {
  auto covers = [&](const Assignment& a) {
    return CoversFlag(a.Operand.Address, a.Operand.Bit, a.Operand.Width, flag_bit);
  };
  for (const Stimulus::At& at : stimulus.At_)
    if (std::any_of(at.Set.begin(), at.Set.end(), covers)) return true;
  for (const Stimulus::Every& every : stimulus.Every_)
    if (std::any_of(every.Set.begin(), every.Set.end(), covers)) return true;
  return std::any_of(forces.begin(), forces.end(), covers);
}

}  // namespace

std::optional<std::string> ModelledCall(const CompiledProgram& program, const StatementPlace& s,
                                        const std::vector<uint32_t>& fetches,
                                        const std::vector<standin::Plan::Modelled>& routines) {
  if (routines.empty() || s.Address + s.Length > program.Image.size()) return std::nullopt;
  const std::span<const uint8_t> code(program.Image.data() + s.Address, s.Length);
  for (uint32_t at = 0; at < s.Length;) {
    const cpu8051::DecodedInstruction d =
        cpu8051::Decode(code.subspan(at), static_cast<uint16_t>(s.Address + at));
    if (d.Cycles == 0) break;
    if (code[at] == kLcall && d.Length == 3 &&
        (fetches.empty() || Fetched(program, s.Address + at, fetches))) {
      const uint16_t target = static_cast<uint16_t>(code[at + 1] << 8 | code[at + 2]);
      for (const standin::Plan::Modelled& m : routines)
        if (m.Address == target) return m.Routine;
    }
    at += d.Length;
  }
  return std::nullopt;
}

bool ModelTookPart(const CompiledProgram& program, const std::vector<uint32_t>& fetches,
                   const std::vector<standin::Plan::Modelled>& routines) {
  if (routines.empty()) return false;
  if (fetches.empty()) return true;  // code in several banks: no counts, so assume it did
  for (const StatementPlace& s : program.Statements) {
    if (!Fetched(program, s.Address, fetches)) continue;
    if (ModelledCall(program, s, fetches, routines)) return true;
  }
  for (const FlagRow& flag : kDrivenFlags) {
    for (const StatementPlace* s : Readers(program, flag))
      if (Fetched(program, s->Address, fetches)) return true;
  }
  return false;
}

std::vector<std::string> UndrivenFlagNotes(const CompiledProgram& program, const Stimulus& stimulus,
                                           const std::vector<Assignment>& forces) {
  std::vector<std::string> notes;
  for (const FlagRow& flag : kDrivenFlags) {
    const std::vector<const StatementPlace*> readers = Readers(program, flag);
    if (readers.empty() || SetByStimulus(stimulus, forces, flag.Bit)) continue;
    if (std::any_of(program.Statements.begin(), program.Statements.end(),
                    [&](const StatementPlace& s) { return Writes(s, flag.Bit); }))
      continue;
    std::string places;
    for (size_t i = 0; i < readers.size() && i < kPlacesShown; ++i)
      places += (i ? ", " : "") + readers[i]->File + ":" + std::to_string(readers[i]->Line);
    if (readers.size() > kPlacesShown)
      places += " and " + std::to_string(readers.size() - kPlacesShown) + " more";
    notes.push_back("note: " + std::string(flag.Name) + " is never set: its rungs at " + places +
                    " never run (the logic's firmware drives it; --model=firmware drives it as this project "
                    "assumes)");
  }
  return notes;
}
