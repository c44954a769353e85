#include "simulator/run_plan.h"

#include <algorithm>
#include <numeric>

#include "compiler/code/firmware_routines.h"
#include "compiler/model/code_model.h"
#include "simulator/firmware/firmware_model.h"

namespace {

constexpr uint32_t kDefaultRunMs = 1000;
constexpr uint16_t kClockByte = 0x9F00;

// The clock bits of byte 0x9F00; T.10 and T.20 only in models with fast
// pulse bits (256 KB).
struct ClockRow {
  const char* Name;
  int Bit;
  uint32_t PeriodMs;
  bool Fast = false;
};
constexpr ClockRow kClockBits[] = {{"T.50", 0, 50},       {"T.100", 1, 100},    {"T.200", 2, 200},
                                   {"T.500", 3, 500},     {"T.1000", 4, 1000},  {"T.2000", 5, 2000},
                                   {"T.10", 6, 10, true}, {"T.20", 7, 20, true}};

// The statement that first uses clock bit `row`, or null: by name or
// through a label, or (T.100) through TIM, whose count input it is.
const StatementPlace* FirstUse(const CompiledProgram& program, const ClockRow& row) {
  for (const StatementPlace& s : program.Statements) {
    if (s.Implicit == row.Name) return &s;
    for (const OperandWrite& read : s.Reads)
      if (read.Address == kClockByte && read.Bit == row.Bit) return &s;
  }
  return nullptr;
}

// The writes that set `value` into `operand`, byte by byte.
std::vector<standin::ByteWrite> WritesOf(const Assignment& a) {
  if (a.Operand.IsBit()) {
    const uint8_t mask = static_cast<uint8_t>(1u << a.Operand.Bit);
    return {{a.Operand.Address, static_cast<uint8_t>(~mask), static_cast<uint8_t>(a.Value ? mask : 0)}};
  }
  std::vector<standin::ByteWrite> writes;
  for (int i = 0; i < a.Operand.Width; ++i) {
    writes.push_back(
        {static_cast<uint16_t>(a.Operand.Address + i), 0, static_cast<uint8_t>(a.Value >> (8 * i))});
  }
  return writes;
}

// The first free stretch of code memory (0xFF fill) after the program's
// code that holds `size` bytes and ends by `limit`.
uint32_t FreeCodeSpace(const std::vector<uint8_t>& image, uint32_t code_end, size_t size,
                       uint32_t limit = 0x10000) {
  constexpr uint32_t kMargin = 16;
  uint32_t at = (code_end + kMargin + 15) & ~15u;
  while (at + size <= limit) {
    bool free = true;
    for (uint32_t i = at; i < at + size && free; ++i) free = i >= image.size() || image[i] == 0xFF;
    if (free) return at;
    at += 16;
  }
  return 0;
}

// Clock bit b with period P is 0 for the first P/2 ms of the run, then 1
// for P/2, and so on; a scan sees the level at its start. Every period
// divides 2000 ms, so the byte repeats after lcm(2000 ms, scan time): a
// periodic stream of the scans where it changes.
standin::Stream ClockStream(const std::vector<const ClockRow*>& driven, uint32_t scan_ms) {
  standin::Stream stream;
  if (driven.empty()) return stream;
  const uint32_t scans = 2000 / std::gcd(2000u, scan_ms);
  int last = -1;
  for (uint32_t k = 0; k < scans; ++k) {
    const uint64_t t = static_cast<uint64_t>(k) * scan_ms;
    uint8_t byte = 0;
    for (const ClockRow* row : driven) {
      if (t / (row->PeriodMs / 2) % 2) byte |= static_cast<uint8_t>(1u << row->Bit);
    }
    if (byte != last) stream.Groups.push_back({k, {{kClockByte, 0, byte}}});
    last = byte;
  }
  // Scan 0 writes 0, which the byte already holds; the cycle starts there.
  stream.CycleScans = scans;
  return stream;
}

// The driven clock bits as toggles, when each changes after a whole number
// of scans that a counter byte holds; empty otherwise (the stream does it).
std::vector<standin::Toggle> ClockToggles(const std::vector<const ClockRow*>& driven, uint32_t scan_ms) {
  std::vector<standin::Toggle> toggles;
  for (const ClockRow* row : driven) {
    const uint32_t half = row->PeriodMs / 2;
    if (half % scan_ms || half / scan_ms > standin::kMaxHalfScans) return {};
    toggles.push_back({static_cast<uint8_t>(1u << row->Bit), static_cast<uint8_t>(half / scan_ms)});
  }
  return toggles;
}

// Adds `writes` at `scan`, in a group of their own or with the scan's others.
void AddWrites(standin::Stream& stream, uint32_t scan, const std::vector<standin::ByteWrite>& writes) {
  auto it = std::lower_bound(stream.Groups.begin(), stream.Groups.end(), scan,
                             [](const standin::Group& g, uint32_t s) { return g.Scan < s; });
  if (it == stream.Groups.end() || it->Scan != scan) it = stream.Groups.insert(it, {scan, {}});
  it->Writes.insert(it->Writes.end(), writes.begin(), writes.end());
}

// Whether the run looks at clock bit `row` (a watched or expected operand).
bool Observed(const ClockRow& row, const std::vector<OperandRef>& shown, const Stimulus& stimulus) {
  auto covers = [&](const OperandRef& ref) {
    if (ref.IsBit()) return ref.Address == kClockByte && ref.Bit == row.Bit;
    return ref.Address <= kClockByte && kClockByte < ref.Address + ref.Width;
  };
  for (const OperandRef& ref : shown) {
    if (covers(ref)) return true;
  }
  for (const Stimulus::Expect& e : stimulus.Expects) {
    if (covers(e.Want.Operand)) return true;
  }
  return false;
}

// The steps of PlanRun; each one that can fail sets plan.Error and returns false.
struct PlanInputs {
  const CompiledProgram& Program;
  const Stimulus& Stimulus_;
  const std::vector<Assignment>& Forces;
  const std::vector<OperandRef>& Watch;
  const RunOptions& Options;
  const std::vector<uint16_t>& Modelled;
  const CodeModel& Model;
};

bool PlanScans(const PlanInputs& in, RunPlan& plan) {
  const RunOptions& options = in.Options;
  uint32_t run_ms = options.TimeMs ? options.TimeMs : in.Stimulus_.EndMs;
  if (!run_ms) run_ms = in.Stimulus_.LastMs ? in.Stimulus_.LastMs + options.ScanMs : kDefaultRunMs;
  plan.StandIn.Scans = ScanAt(run_ms, options.ScanMs);
  for (const Stimulus::Expect& e : in.Stimulus_.Expects) {
    if (ScanAt(e.Ms, options.ScanMs) >= plan.StandIn.Scans) {
      plan.Error = in.Stimulus_.File + ":" + std::to_string(e.Line) +
                   ": error: the expectation lies after the end of the run";
      return false;
    }
  }
  return true;
}

bool PlanEvents(const PlanInputs& in, RunPlan& plan) {
  const Stimulus& stimulus = in.Stimulus_;
  if (stimulus.At_.size() > standin::kMaxEvents) {
    plan.Error = "the stimulus writes at " + std::to_string(stimulus.At_.size()) +
                 " times: a run takes at most " + std::to_string(standin::kMaxEvents) + " (" + stimulus.File +
                 ")";
    return false;
  }
  for (const Stimulus::At& at : stimulus.At_) {
    for (const Assignment& a : at.Set)
      AddWrites(plan.StandIn.Once, ScanAt(at.Ms, in.Options.ScanMs), WritesOf(a));
  }
  for (const Assignment& a : in.Forces) {
    for (const standin::ByteWrite& w : WritesOf(a)) plan.StandIn.Forces.push_back(w);
  }
  return true;
}

// The every lines together repeat after the lcm of their periods, from
// the latest start on; before it they play once.
bool PeriodicCycle(const PlanInputs& in, RunPlan& plan, uint64_t& cycle, uint32_t& cycle_start) {
  const uint32_t scan_ms = in.Options.ScanMs;
  for (const Stimulus::Every& every : in.Stimulus_.Every_) {
    const std::string where = in.Stimulus_.File + ":" + std::to_string(every.Line) + ": error: ";
    if (every.PeriodMs % scan_ms || every.ForMs % scan_ms) {
      plan.Error = where + "the period and the duration must be whole numbers of scans of " +
                   std::to_string(scan_ms) + " ms";
      return false;
    }
    cycle = std::lcm(cycle, static_cast<uint64_t>(every.PeriodMs / scan_ms));
    cycle_start = std::max(cycle_start, ScanAt(every.FromMs, scan_ms));
  }
  constexpr uint64_t kMaxCycle = 1u << 20;
  if (cycle <= kMaxCycle && cycle_start <= kMaxCycle) return true;
  plan.Error = "the every lines repeat together only after " + std::to_string(cycle) +
               " scans: use periods with a smaller common multiple";
  return false;
}

bool PlanPeriodic(const PlanInputs& in, RunPlan& plan) {
  uint64_t cycle = 1;
  uint32_t cycle_start = 0;
  if (!PeriodicCycle(in, plan, cycle, cycle_start)) return false;
  standin::Stream& periodic = plan.StandIn.Periodic;
  const uint32_t scan_ms = in.Options.ScanMs, end = cycle_start + static_cast<uint32_t>(cycle);
  for (const Stimulus::Every& every : in.Stimulus_.Every_) {
    const uint32_t period = every.PeriodMs / scan_ms, on = every.ForMs / scan_ms;
    for (const Assignment& a : every.Set) {
      for (uint32_t scan = ScanAt(every.FromMs, scan_ms); scan < end; scan += period) {
        AddWrites(periodic, scan, WritesOf(a));
        AddWrites(periodic, scan + on < end ? scan + on : scan + on - static_cast<uint32_t>(cycle),
                  WritesOf({a.Operand, 0}));
      }
    }
  }
  if (periodic.Groups.empty()) return true;
  periodic.CycleScans = static_cast<uint32_t>(cycle);
  while (periodic.CycleStart < periodic.Groups.size() &&
         periodic.Groups[periodic.CycleStart].Scan < cycle_start)
    ++periodic.CycleStart;
  return true;
}

// What the trace shows: the operands watched, else every operand label.
std::vector<OperandRef> ShownOperands(const PlanInputs& in) {
  if (!in.Watch.empty()) return in.Watch;
  std::vector<OperandRef> shown;
  for (const auto& [label, text] : in.Program.Labels) {
    std::string ignored;
    if (std::optional<OperandRef> ref = ResolveOperandRef(in.Program, label, &ignored)) shown.push_back(*ref);
  }
  return shown;
}

// Only the clock bits that the program reads or the run looks at are
// driven: the others cost a write every few scans and change nothing.
bool PlanClock(const PlanInputs& in, const std::vector<OperandRef>& shown, RunPlan& plan) {
  const uint32_t scan_ms = in.Options.ScanMs;
  std::vector<const ClockRow*> driven;
  for (const ClockRow& row : kClockBits) {
    if (row.Fast && !in.Model.HasFastPulseBits()) continue;
    const StatementPlace* use = FirstUse(in.Program, row);
    if (!use && !Observed(row, shown, in.Stimulus_)) continue;
    if (scan_ms * 2 <= row.PeriodMs) {
      driven.push_back(&row);
    } else if (use) {
      plan.Error = "the scan time of " + std::to_string(scan_ms) + " ms is longer than half the period of " +
                   row.Name + ", which " + use->File + ":" + std::to_string(use->Line) + " uses";
      return false;
    } else {
      plan.Warnings.push_back("the scan time is longer than half the period of " + std::string(row.Name) +
                              ": it is left at 0");
    }
  }
  plan.StandIn.Toggles = ClockToggles(driven, scan_ms);
  if (plan.StandIn.Toggles.empty()) plan.StandIn.Clock = ClockStream(driven, scan_ms);
  return true;
}

// The signals, forced or not, and the bytes watched for them and for the expectations.
void PlanWatch(const PlanInputs& in, const std::vector<OperandRef>& shown, RunPlan& plan) {
  for (const OperandRef& ref : shown) {
    Signal signal{ref, false};
    for (const Assignment& f : in.Forces) {
      signal.Forced |= f.Operand.Address == ref.Address && (f.Operand.Bit == ref.Bit || !f.Operand.IsBit());
    }
    plan.Signals.push_back(signal);
  }
  auto watch_bytes = [&](const OperandRef& ref) {
    for (uint16_t b : BytesOf(ref)) {
      if (std::find(plan.WatchedBytes.begin(), plan.WatchedBytes.end(), b) == plan.WatchedBytes.end())
        plan.WatchedBytes.push_back(b);
    }
  };
  for (const Signal& s : plan.Signals) watch_bytes(s.Operand);
  for (const Stimulus::Expect& e : in.Stimulus_.Expects) watch_bytes(e.Want.Operand);
  plan.StandIn.Watched = plan.WatchedBytes;
}

// Each routine address: a user's model, the firmware model's body, or a recording stub.
void PlanRoutines(const PlanInputs& in, standin::Plan& p) {
  if (in.Options.CounterModel) p.Counters = std::max(in.Program.Counters, 0);
  for (const FirmwareRoutine& r : kFirmwareRoutines) {
    const uint16_t address = in.Model.RoutineAddress(r, in.Program.Options);
    if (std::find(in.Modelled.begin(), in.Modelled.end(), address) != in.Modelled.end()) continue;
    if (in.Options.FirmwareModel && firmware_model::Models(r.Instruction)) {
      p.Models.push_back({address, std::string(r.Instruction)});
    } else if (std::find(p.Stubs.begin(), p.Stubs.end(), address) == p.Stubs.end()) {
      p.Stubs.push_back(address);
    }
  }
  p.ModelBehindEntries = in.Program.Options.EntryPointTable && in.Modelled.empty();
  if (!in.Options.FirmwareModel) return;
  // The system flags hold whatever the program wrote into their byte:
  // F.1 := 1, F.0 := F.P := 0 at every scan's start, then F.P := 1 in the
  // first scan by the one-time stream, which comes after.
  using firmware_model::kFlagByte, firmware_model::kFlagOne, firmware_model::kFlagFirstScan;
  constexpr uint8_t kSystemFlags = 0x07;
  p.Held.push_back({kFlagByte, static_cast<uint8_t>(~kSystemFlags), kFlagOne});
  AddWrites(p.Once, 0, {{kFlagByte, 0xFF, kFlagFirstScan}});
}

// The image's code per load, trailing fill dropped: from the code start,
// or per bank in the 256-KB model.
void PlanCode(const PlanInputs& in, RunPlan& plan) {
  const CompiledProgram& program = in.Program;
  const size_t image_end = std::min<size_t>(program.Image.size(), in.Model.ObjectLimit());
  auto load = [&](int bank, uint32_t from, uint32_t to, uint32_t at) {
    size_t end = std::min<size_t>(to, image_end);
    while (end > from && program.Image[end - 1] == 0xFF) --end;
    if (end > from) {
      plan.ProgramCode.push_back(
          {bank, static_cast<uint16_t>(at), {program.Image.begin() + from, program.Image.begin() + end}});
    }
  };
  plan.StandIn.Banked = program.Options.ProgramModel == 256;
  if (!plan.StandIn.Banked)
    return load(-1, program.CodeStart, static_cast<uint32_t>(image_end), program.CodeStart);
  for (int bank = 0; bank < standin::kProgramBanks; ++bank) {
    const uint32_t first = bank * standin::kBankSize;
    const uint32_t from = bank == 0 ? program.CodeStart : first;
    load(bank, from, first + standin::kBankSize, standin::kWindowStart + (from - first));
  }
}

// The stream tables: in a bank of their own when the code switches banks,
// else behind the code.
bool PlanTables(const CompiledProgram& program, RunPlan& plan) {
  standin::Plan& p = plan.StandIn;
  uint32_t code_end = program.CodeStart;
  for (const StatementPlace& s : program.Statements) code_end = std::max(code_end, s.Address + s.Length);
  const size_t table_size = standin::Tables(p).size();
  if (plan.SwitchesBanks) {
    p.TableAddress = standin::kWindowStart;
    if (table_size <= standin::kBankSize) return true;
    plan.Error = "the stimulus table of " + std::to_string(table_size) + " bytes does not fit its code bank";
    return false;
  }
  if (p.Banked) {
    const uint32_t free = FreeCodeSpace(program.Image, code_end, table_size, standin::kBankSize);
    p.TableAddress = free ? static_cast<uint16_t>(standin::kWindowStart + free) : 0;
  } else {
    p.TableAddress = static_cast<uint16_t>(FreeCodeSpace(program.Image, code_end, table_size));
  }
  if (p.TableAddress != 0) return true;
  plan.Error = "no free code memory for the stimulus table of " + std::to_string(table_size) + " bytes";
  return false;
}

// Banks: s51 prints the instruction where a step stops, and reading banked
// code from its console crashes it, so runs that switch banks are checked
// by the timer. Code in bank 0 alone needs no switching, and a switch costs
// s51 about 0.1 ms (two per scan would cost more than the scan): bank 0 is
// loaded as plain code memory and the tables go behind the code, in the window.
void PlanBanks(RunPlan& plan) {
  if (!plan.StandIn.Banked) return;
  plan.SwitchesBanks = plan.ProgramCode.size() > 1;
  plan.StandIn.TimerWatchdog |= plan.SwitchesBanks;
  plan.StandIn.CountCallSites = plan.SwitchesBanks;
  if (!plan.SwitchesBanks) {
    for (CodeLoad& l : plan.ProgramCode) l.Bank = -1;
  }
}

}  // namespace

uint32_t ScanAt(uint32_t ms, uint32_t scan_ms) { return (ms + scan_ms - 1) / scan_ms; }

std::string RoutineNameAt(uint16_t address, bool entry_table) {
  CompileOptions options;
  options.EntryPointTable = entry_table;
  const CodeModel& model = ModelFor(64);
  for (const FirmwareRoutine& r : kFirmwareRoutines) {
    if (model.RoutineAddress(r, options) == address) return std::string(r.Instruction);
  }
  return {};
}

RunPlan PlanRun(const CompiledProgram& program, const Stimulus& stimulus,
                const std::vector<Assignment>& forces, const std::vector<OperandRef>& watch,
                const RunOptions& options, const std::vector<uint16_t>& modelled) {
  const PlanInputs in{
      program, stimulus, forces, watch, options, modelled, ModelFor(program.Options.ProgramModel)};
  RunPlan plan;
  plan.StandIn.Strict = options.Strict;
  plan.StandIn.EveryScan = options.EveryScan;
  plan.StandIn.TimerWatchdog = options.Step || !options.Logic.empty();  // runs in a console check themselves
  plan.StandIn.ProgramStart = static_cast<uint16_t>(program.CodeStart);
  if (!PlanScans(in, plan) || !PlanEvents(in, plan) || !PlanPeriodic(in, plan)) return plan;
  const std::vector<OperandRef> shown = ShownOperands(in);
  if (!PlanClock(in, shown, plan)) return plan;
  PlanWatch(in, shown, plan);
  PlanRoutines(in, plan.StandIn);
  PlanCode(in, plan);
  PlanBanks(plan);
  PlanTables(program, plan);
  return plan;
}
