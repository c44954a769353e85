#include "simulator/report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "compiler/cpu8051/decoder.h"
#include "compiler/cpu8051/opcode_table.h"
#include "simulator/firmware/firmware_model.h"
#include "simulator/run_plan.h"

namespace {

constexpr uint8_t kJnc = cpu8051::OpcodeOf("JNC {r1}");
constexpr uint8_t kLcall = cpu8051::OpcodeOf("LCALL {l1}");

std::string Hex4(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

std::string Bytes(const uint8_t* bytes) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}

std::string When(uint32_t scan, uint32_t scan_ms) {
  return std::to_string(static_cast<uint64_t>(scan) * scan_ms) + " ms (scan " + std::to_string(scan) + ")";
}

bool Executed(const CompiledProgram& program, const StatementPlace& s, const std::vector<uint32_t>& fetches) {
  return Fetched(program, s.Address, fetches);
}

std::string Mnemonic(const StatementPlace& s) {
  std::string word = s.Text.substr(0, s.Text.find_first_of(" \t"));
  for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return word;
}

// Whether the statement's write ran: its conditional part when it has one
// (TIM and CNT write IN on every pass, before theirs), else the statement.
bool WriteRan(const CompiledProgram& program, const StatementPlace& s, const std::vector<uint32_t>& fetches) {
  const std::string mnemonic = Mnemonic(s);
  if (mnemonic != "TIM" && mnemonic != "CNT") {
    if (const std::optional<ConditionalPart> part = ConditionalPartOf(program, s))
      return Fetched(program, part->Body, fetches);
  }
  return Executed(program, s, fetches);
}

bool Overlaps(const OperandRef& a, const OperandRef& b) {
  if (a.IsBit() && b.IsBit()) return a.Address == b.Address && a.Bit == b.Bit;
  const uint32_t a_end = a.Address + (a.IsBit() ? 1u : static_cast<uint32_t>(a.Width));
  const uint32_t b_end = b.Address + (b.IsBit() ? 1u : static_cast<uint32_t>(b.Width));
  return a.Address < b_end && b.Address < a_end;
}

const Assignment* ForceOn(const OperandRef& operand, const std::vector<Assignment>& forces) {
  for (const Assignment& f : forces) {
    if (Overlaps(f.Operand, operand)) return &f;
  }
  return nullptr;
}

const StatementPlace* LastWriter(const CompiledProgram& program, const OperandRef& operand,
                                 const std::vector<uint32_t>& fetches) {
  const StatementPlace* last = nullptr;
  for (const StatementPlace* w : WritersOf(program, operand)) {
    if (fetches.empty() || WriteRan(program, *w, fetches)) last = w;
  }
  return last;
}

std::string Decider(const CompiledProgram& program, const OperandRef& operand,
                    const std::vector<uint32_t>& fetches, const std::vector<Assignment>& forces) {
  if (const Assignment* f = ForceOn(operand, forces))
    return "held by the force " + f->Operand.Name + "=" + std::to_string(f->Value);
  const StatementPlace* last = LastWriter(program, operand, fetches);
  if (!last) return "not written by the program";
  return "last written by " + last->File + ":" + std::to_string(last->Line);
}

// What the firmware model had to do with the value; empty when nothing.
std::string ModelPart(const CompiledProgram& program, const OperandRef& operand,
                      const std::vector<uint32_t>& fetches, const std::vector<Assignment>& forces,
                      const ModelInRun* model) {
  constexpr const char* kAssumption = ", an assumption, not the logic's firmware";
  if (!model || ForceOn(operand, forces)) return {};
  if (const StatementPlace* last = LastWriter(program, operand, fetches)) {
    if (std::optional<std::string> routine = ModelledCall(program, *last, fetches, model->Routines))
      return "; computed by " + *routine + " of the firmware model (--model=firmware)" + kAssumption;
  }
  if (Overlaps(operand, OperandRef{"", firmware_model::kFlagByte, -1, 1}))
    return std::string("; a flag the firmware model (--model=firmware) drives") + kAssumption;
  if (model->TookPart)
    return std::string("; values of the firmware model (--model=firmware) took part") + kAssumption;
  return {};
}

}  // namespace

std::vector<const StatementPlace*> WritersOf(const CompiledProgram& program, const OperandRef& operand) {
  const uint32_t first = operand.Address, end = first + (operand.IsBit() ? 1 : operand.Width);
  auto writes = [&](const OperandWrite& w) {
    if (w.Bit >= 0 && operand.IsBit()) return w.Address == operand.Address && w.Bit == operand.Bit;
    const uint32_t w_end = w.Address + (w.Bit >= 0 ? 1u : static_cast<uint32_t>(w.Width));
    return w.Address < end && first < w_end;
  };
  std::vector<const StatementPlace*> writers;
  for (const StatementPlace& s : program.Statements) {
    if (std::any_of(s.Writes.begin(), s.Writes.end(), writes)) writers.push_back(&s);
  }
  return writers;
}

std::vector<std::string> CheckExpectations(const Stimulus& stimulus, const Trace& trace,
                                           const CompiledProgram& program,
                                           const std::vector<uint32_t>& fetches,
                                           const std::vector<Assignment>& forces, const ModelInRun* model) {
  std::vector<std::string> failures;
  std::vector<const Stimulus::Expect*> order;
  for (const Stimulus::Expect& e : stimulus.Expects) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->Ms < b->Ms; });
  ValueCursor cursor(trace);
  for (const Stimulus::Expect* e : order) {
    const uint32_t scan = ScanAt(e->Ms, trace.ScanMs);
    if (trace.End != Trace::End::kComplete && scan >= trace.LastScan) {
      failures.push_back(stimulus.File + ":" + std::to_string(e->Line) + ": error: at " +
                         When(scan, trace.ScanMs) + ": the run had ended");
      continue;
    }
    cursor.After(scan);
    const uint32_t got = cursor.Value(e->Want.Operand);
    if (got == e->Want.Value) continue;
    const std::string writer = Decider(program, e->Want.Operand, fetches, forces);
    failures.push_back(stimulus.File + ":" + std::to_string(e->Line) + ": error: at " +
                       std::to_string(e->Ms) + " ms (scan " + std::to_string(scan) +
                       "): " + e->Want.Operand.Name + " is " + std::to_string(got) + ", expected " +
                       std::to_string(e->Want.Value) + " (" + writer +
                       ModelPart(program, e->Want.Operand, fetches, forces, model) + ")");
  }
  return failures;
}

namespace {

struct CallSite {
  const Trace::Call* First = nullptr;  // null: no call of it was recorded
  uint64_t Count = 0;
};
using CallSites = std::map<std::pair<uint32_t, uint16_t>, CallSite>;  // (LCALL address, routine)

// The statements' LCALLs of a recording routine that ran, by their fetches.
void AddFetchedSites(const CompiledProgram& program, const std::vector<uint32_t>& fetches,
                     const std::vector<uint16_t>& stubs, CallSites& sites) {
  for (const StatementPlace& s : program.Statements) {
    if (s.Address + s.Length > program.Image.size() || !Executed(program, s, fetches)) continue;
    const std::span<const uint8_t> code(program.Image.data() + s.Address, s.Length);
    for (uint32_t at = 0; at < s.Length;) {
      const cpu8051::DecodedInstruction d =
          cpu8051::Decode(code.subspan(at), static_cast<uint16_t>(s.Address + at));
      if (d.Cycles == 0) break;
      const uint32_t here = s.Address + at;
      if (code[at] == kLcall && d.Length == 3 && Fetched(program, here, fetches)) {
        const uint16_t target = static_cast<uint16_t>(code[at + 1] << 8 | code[at + 2]);
        if (std::find(stubs.begin(), stubs.end(), target) != stubs.end())
          sites[{here, target}].Count = fetches[here - program.CodeStart];
      }
      at += d.Length;
    }
  }
}

}  // namespace

std::vector<std::string> CallNotes(const Trace& trace, const CompiledProgram& program,
                                   const std::vector<uint32_t>& fetches, const std::vector<uint16_t>& stubs) {
  CallSites sites;
  for (const Trace::Call& call : trace.Calls) {
    CallSite& site = sites[{LinearAddress(program, call.ReturnAddress, call.Bank) - 3, call.Routine}];
    if (!site.First) site.First = &call;
    ++site.Count;
  }
  for (const Trace::Call& call : trace.Counted)
    ++sites[{LinearAddress(program, call.ReturnAddress, call.Bank) - 3, call.Routine}].Count;
  if (!fetches.empty()) AddFetchedSites(program, fetches, stubs, sites);
  std::vector<std::string> notes;
  for (const auto& [key, site] : sites) {
    std::string name = RoutineNameAt(key.second, program.Options.EntryPointTable);
    if (name.empty()) name = "routine " + Hex4(key.second);
    std::string text = PlaceOf(program, key.first) + ": note: " + name + " not modelled: called " +
                       std::to_string(site.Count) + (site.Count == 1 ? " time" : " times");
    if (const Trace::Call* c = site.First) {
      text += ", first at " + When(c->Scan, trace.ScanMs) + " with DPTR " + Hex4(c->Dptr) + ", WORK1 " +
              Bytes(c->Work1) + ", WORK2 " + Bytes(c->Work2);
    } else {
      text += ", first after the first " + std::to_string(standin::kRecordedCalls) + " recorded calls";
    }
    notes.push_back(text);
  }
  return notes;
}

namespace {

std::string StrictEnd(const Trace& trace, const CompiledProgram& program, const std::string& when) {
  const Trace::Call& c = trace.Calls.back();
  std::string name = RoutineNameAt(c.Routine, program.Options.EntryPointTable);
  return PlaceOf(program, LinearAddress(program, c.ReturnAddress, c.Bank) - 3) + ": error: " + when + ": " +
         (name.empty() ? Hex4(c.Routine) : name) + " is not modelled (--strict stops at the first call)";
}

std::string RunawayEnd(const Trace& trace, const CompiledProgram& program, const std::string& when) {
  const uint32_t at = LinearAddress(program, trace.RunawayPc, trace.RunawayBank);
  return PlaceOf(program, at) + ": error: " + when + ": the program did not return to the firmware within " +
         (trace.RunawayInstructions ? std::to_string(trace.RunawayInstructions) + " instructions"
                                    : std::to_string(standin::kWatchdogCycles) + " machine cycles") +
         "; it was at PC " + Hex4(trace.RunawayPc) +
         (at != trace.RunawayPc ? " of bank " + std::to_string(trace.RunawayBank) : "");
}

std::string FaultEnd(const Trace& trace, const CompiledProgram& program, const std::string& when) {
  return PlaceOf(program, LinearAddress(program, trace.RunawayPc, trace.RunawayBank)) + ": error: " + when +
         ": the program did not return to the firmware: " +
         (trace.Fault == "Stack overflow"
              ? "its stack overflowed at PC " + Hex4(trace.RunawayPc) +
                    " (calls nested without returns, such as a GOSUB whose subroutine jumps back before it)"
              : "the simulator stopped it at PC " + Hex4(trace.RunawayPc) + ": " + trace.Fault);
}

}  // namespace

std::string EndMessage(const Trace& trace, const CompiledProgram& program) {
  const std::string when = "at " + When(trace.LastScan, trace.ScanMs);
  switch (trace.End) {
    case Trace::End::kComplete: return {};
    case Trace::End::kStrict: return StrictEnd(trace, program, when);
    case Trace::End::kRunaway: return RunawayEnd(trace, program, when);
    case Trace::End::kRestart:
      return "error: " + when +
             ": execution reached address 0x0000 again (a jump or return into empty code memory)";
    case Trace::End::kFault: return FaultEnd(trace, program, when);
    case Trace::End::kCut: break;
  }
  return "error: " + when + ": the simulator stopped before the run ended";
}

std::vector<std::string> CoverageNotes(const CompiledProgram& program, const std::vector<uint32_t>& fetches) {
  std::vector<std::string> notes;
  for (const StatementPlace& s : program.Statements) {
    const std::string where = s.File + ":" + std::to_string(s.Line) + ": note: ";
    if (!Executed(program, s, fetches)) {
      notes.push_back(where + "never executed");
      continue;
    }
    if (const std::optional<ConditionalPart> part = ConditionalPartOf(program, s)) {
      const uint32_t jnc = part->Jnc - program.CodeStart, body = part->Body - program.CodeStart;
      if (body < fetches.size() && fetches[jnc] > 0 && fetches[body] == 0) {
        notes.push_back(where + "rung never true: its conditional part never ran");
      }
    }
  }
  return notes;
}

std::optional<ConditionalPart> ConditionalPartOf(const CompiledProgram& program, const StatementPlace& s) {
  const uint32_t end = s.Address + s.Length;
  if (end > program.Image.size()) return std::nullopt;
  const std::span<const uint8_t> code(program.Image.data() + s.Address, s.Length);
  for (uint32_t at = 0; at < s.Length;) {
    const uint16_t here = static_cast<uint16_t>(s.Address + at);
    const cpu8051::DecodedInstruction d = cpu8051::Decode(code.subspan(at), here);
    if (d.Cycles == 0) return std::nullopt;  // not code: a data byte in the statement
    const uint32_t next = s.Address + at + d.Length;
    if (code[at] == kJnc && next < end && next + static_cast<int8_t>(code[at + 1]) == end) {
      return ConditionalPart{s.Address + at, next};
    }
    at += d.Length;
  }
  return std::nullopt;
}
