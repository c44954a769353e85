#include "simulator/report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "compiler/cpu8051/decoder.h"
#include "compiler/cpu8051/opcode_table.h"
#include "simulator/run_plan.h"

namespace {

constexpr uint32_t kProgramStart = 0x2000;
constexpr uint8_t kJnc = cpu8051::OpcodeOf("JNC {r1}");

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

bool Executed(const StatementPlace& s, const std::vector<uint32_t>& fetches) {
  const uint32_t at = s.address - kProgramStart;
  return at < fetches.size() && fetches[at] > 0;
}

}  // namespace

std::vector<const StatementPlace*> WritersOf(const CompiledProgram& program, const OperandRef& operand) {
  const uint32_t first = operand.address, end = first + (operand.IsBit() ? 1 : operand.width);
  auto writes = [&](const OperandWrite& w) {
    if (w.bit >= 0 && operand.IsBit()) return w.address == operand.address && w.bit == operand.bit;
    const uint32_t w_end = w.address + (w.bit >= 0 ? 1u : static_cast<uint32_t>(w.width));
    return w.address < end && first < w_end;
  };
  std::vector<const StatementPlace*> writers;
  for (const StatementPlace& s : program.statements) {
    if (std::any_of(s.writes.begin(), s.writes.end(), writes)) writers.push_back(&s);
  }
  return writers;
}

std::vector<std::string> CheckExpectations(const Stimulus& stimulus, const Trace& trace, const CompiledProgram& program,
                                           const std::vector<uint32_t>& fetches) {
  std::vector<std::string> failures;
  std::vector<const Stimulus::Expect*> order;
  for (const Stimulus::Expect& e : stimulus.expects) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->ms < b->ms; });
  ValueCursor cursor(trace);
  for (const Stimulus::Expect* e : order) {
    const uint32_t scan = ScanAt(e->ms, trace.scanMs);
    if (trace.end != Trace::End::kComplete && scan >= trace.lastScan) {
      failures.push_back(stimulus.file + ":" + std::to_string(e->line) + ": error: at " + When(scan, trace.scanMs) +
                         ": the run had ended");
      continue;
    }
    cursor.After(scan);
    const uint32_t got = cursor.Value(e->want.operand);
    if (got == e->want.value) continue;
    std::string writer = "not written by the program";
    const StatementPlace* last = nullptr;
    for (const StatementPlace* w : WritersOf(program, e->want.operand)) {
      if (fetches.empty() || Executed(*w, fetches)) last = w;
    }
    if (last) writer = "last written by " + last->file + ":" + std::to_string(last->line);
    failures.push_back(stimulus.file + ":" + std::to_string(e->line) + ": error: at " + std::to_string(e->ms) +
                       " ms (scan " + std::to_string(scan) + "): " + e->want.operand.name + " is " +
                       std::to_string(got) + ", expected " + std::to_string(e->want.value) + " (" + writer + ")");
  }
  return failures;
}

std::vector<std::string> CallNotes(const Trace& trace, const CompiledProgram& program) {
  struct Site {
    const Trace::Call* first = nullptr;
    size_t count = 0;
  };
  std::map<std::pair<uint32_t, uint16_t>, Site> sites;
  for (const Trace::Call& call : trace.calls) {
    Site& site = sites[{LinearAddress(program, call.returnAddress, call.bank) - 3, call.routine}];
    if (!site.first) site.first = &call;
    ++site.count;
  }
  std::vector<std::string> notes;
  for (const auto& [key, site] : sites) {
    const Trace::Call& c = *site.first;
    std::string name = RoutineNameAt(c.routine, program.options.EntryPointTable);
    if (name.empty()) name = "routine " + Hex4(c.routine);
    notes.push_back(PlaceOf(program, key.first) + ": note: " + name + " not modelled: called " +
                    std::to_string(site.count) + (site.count == 1 ? " time" : " times") + ", first at " +
                    When(c.scan, trace.scanMs) + " with DPTR " + Hex4(c.dptr) + ", WORK1 " + Bytes(c.work1) +
                    ", WORK2 " + Bytes(c.work2));
  }
  return notes;
}

std::string EndMessage(const Trace& trace, const CompiledProgram& program) {
  const std::string when = "at " + When(trace.lastScan, trace.scanMs);
  switch (trace.end) {
    case Trace::End::kComplete:
      return {};
    case Trace::End::kStrict: {
      const Trace::Call& c = trace.calls.back();
      std::string name = RoutineNameAt(c.routine, program.options.EntryPointTable);
      return PlaceOf(program, LinearAddress(program, c.returnAddress, c.bank) - 3) + ": error: " + when + ": " +
             (name.empty() ? Hex4(c.routine) : name) + " is not modelled (--strict stops at the first call)";
    }
    case Trace::End::kRunaway:
      return PlaceOf(program, LinearAddress(program, trace.runawayPc, trace.runawayBank)) + ": error: " + when +
             ": the program did not return to the firmware within " + std::to_string(standin::kWatchdogCycles) +
             " machine cycles; it was at PC " + Hex4(trace.runawayPc) +
             (LinearAddress(program, trace.runawayPc, trace.runawayBank) != trace.runawayPc
                  ? " of bank " + std::to_string(trace.runawayBank)
                  : "");
    case Trace::End::kRestart:
      return "error: " + when + ": execution reached address 0x0000 again (a jump or return into empty code memory)";
    case Trace::End::kCut:
      break;
  }
  return "error: " + when + ": the simulator stopped before the run ended";
}

std::vector<std::string> CoverageNotes(const CompiledProgram& program, const std::vector<uint32_t>& fetches) {
  std::vector<std::string> notes;
  for (const StatementPlace& s : program.statements) {
    const std::string where = s.file + ":" + std::to_string(s.line) + ": note: ";
    if (!Executed(s, fetches)) {
      notes.push_back(where + "never executed");
      continue;
    }
    if (const std::optional<ConditionalPart> part = ConditionalPartOf(program, s)) {
      const uint32_t jnc = part->jnc - kProgramStart, body = part->body - kProgramStart;
      if (body < fetches.size() && fetches[jnc] > 0 && fetches[body] == 0) {
        notes.push_back(where + "rung never true: its conditional part never ran");
      }
    }
  }
  return notes;
}

std::optional<ConditionalPart> ConditionalPartOf(const CompiledProgram& program, const StatementPlace& s) {
  const uint32_t end = s.address + s.length;
  if (end > program.image.size()) return std::nullopt;
  const std::span<const uint8_t> code(program.image.data() + s.address, s.length);
  for (uint32_t at = 0; at < s.length;) {
    const uint16_t here = static_cast<uint16_t>(s.address + at);
    const cpu8051::DecodedInstruction d = cpu8051::Decode(code.subspan(at), here);
    if (d.cycles == 0) return std::nullopt;  // not code: a data byte in the statement
    const uint32_t next = s.address + at + d.length;
    if (code[at] == kJnc && next < end && next + static_cast<int8_t>(code[at + 1]) == end) {
      return ConditionalPart{s.address + at, next};
    }
    at += d.length;
  }
  return std::nullopt;
}
