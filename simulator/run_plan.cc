#include "simulator/run_plan.h"

#include <algorithm>
#include <numeric>
#include <sstream>

#include "compiler/code/firmware_routines.h"
#include "compiler/model/code_model.h"

namespace {

constexpr uint16_t kProgramStart = 0x2000;
constexpr uint32_t kDefaultRunMs = 1000;
constexpr uint16_t kClockByte = 0x9F00;

// The clock bits of byte 0x9F00; T.10 and T.20 only in models with fast
// pulse bits (256 KB).
struct ClockRow {
  const char* name;
  int bit;
  uint32_t periodMs;
  bool fast = false;
};
constexpr ClockRow kClockBits[] = {{"T.50", 0, 50},     {"T.100", 1, 100},   {"T.200", 2, 200},
                                   {"T.500", 3, 500},   {"T.1000", 4, 1000}, {"T.2000", 5, 2000},
                                   {"T.10", 6, 10, true}, {"T.20", 7, 20, true}};

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// The statement that first uses clock bit `row`, or null: by name, through
// a label, or (T.100) through TIM, whose count input it is.
const StatementPlace* FirstUse(const CompiledProgram& program, const ClockRow& row) {
  std::vector<std::string> names{row.name};
  for (const auto& [label, text] : program.labels) {
    if (text == row.name) names.push_back(label);
  }
  for (const StatementPlace& s : program.statements) {
    std::istringstream in(Upper(s.text.substr(0, s.text.find('\''))));
    std::string word;
    bool first = true;
    while (in >> word) {
      if (first && word == "TIM" && row.bit == 1) return &s;
      first = false;
      if (std::find(names.begin(), names.end(), word) != names.end()) return &s;
    }
  }
  return nullptr;
}

// The writes that set `value` into `operand`, byte by byte.
std::vector<standin::ByteWrite> WritesOf(const Assignment& a) {
  if (a.operand.IsBit()) {
    const uint8_t mask = static_cast<uint8_t>(1u << a.operand.bit);
    return {{a.operand.address, static_cast<uint8_t>(~mask), static_cast<uint8_t>(a.value ? mask : 0)}};
  }
  std::vector<standin::ByteWrite> writes;
  for (int i = 0; i < a.operand.width; ++i) {
    writes.push_back({static_cast<uint16_t>(a.operand.address + i), 0, static_cast<uint8_t>(a.value >> (8 * i))});
  }
  return writes;
}

// The first free stretch of code memory (0xFF fill) after the program's
// code that holds `size` bytes and ends by `limit`.
uint32_t FreeCodeSpace(const std::vector<uint8_t>& image, uint32_t code_end, size_t size, uint32_t limit = 0x10000) {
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
      if (t / (row->periodMs / 2) % 2) byte |= static_cast<uint8_t>(1u << row->bit);
    }
    if (byte != last) stream.groups.push_back({k, {{kClockByte, 0, byte}}});
    last = byte;
  }
  // Scan 0 writes 0, which the byte already holds; the cycle starts there.
  stream.cycleScans = scans;
  return stream;
}

// Adds `writes` at `scan`, in a group of their own or with the scan's others.
void AddWrites(standin::Stream& stream, uint32_t scan, const std::vector<standin::ByteWrite>& writes) {
  auto it = std::lower_bound(stream.groups.begin(), stream.groups.end(), scan,
                             [](const standin::Group& g, uint32_t s) { return g.scan < s; });
  if (it == stream.groups.end() || it->scan != scan) it = stream.groups.insert(it, {scan, {}});
  it->writes.insert(it->writes.end(), writes.begin(), writes.end());
}

// Whether the run looks at clock bit `row` (a watched or expected operand).
bool Observed(const ClockRow& row, const std::vector<OperandRef>& shown, const Stimulus& stimulus) {
  auto covers = [&](const OperandRef& ref) {
    if (ref.IsBit()) return ref.address == kClockByte && ref.bit == row.bit;
    return ref.address <= kClockByte && kClockByte < ref.address + ref.width;
  };
  for (const OperandRef& ref : shown) {
    if (covers(ref)) return true;
  }
  for (const Stimulus::Expect& e : stimulus.expects) {
    if (covers(e.want.operand)) return true;
  }
  return false;
}

}  // namespace

uint32_t ScanAt(uint32_t ms, uint32_t scan_ms) { return (ms + scan_ms - 1) / scan_ms; }

std::string RoutineNameAt(uint16_t address, bool entry_table) {
  CompileOptions options;
  options.EntryPointTable = entry_table;
  const CodeModel& model = ModelFor(64);
  for (const FirmwareRoutine& r : kFirmwareRoutines) {
    if (model.RoutineAddress(r, options) == address) return std::string(r.instruction);
  }
  return {};
}

RunPlan PlanRun(const CompiledProgram& program, const Stimulus& stimulus, const std::vector<Assignment>& forces,
                const std::vector<OperandRef>& watch, const RunOptions& options,
                const std::vector<uint16_t>& modelled) {
  RunPlan plan;
  standin::Plan& p = plan.standIn;
  p.strict = options.strict;
  p.everyScan = options.everyScan;
  const CodeModel& model = ModelFor(program.options.ProgramModel);

  uint32_t run_ms = options.timeMs ? options.timeMs : stimulus.endMs;
  if (!run_ms) run_ms = stimulus.lastMs ? stimulus.lastMs + options.scanMs : kDefaultRunMs;
  p.scans = ScanAt(run_ms, options.scanMs);
  for (const Stimulus::Expect& e : stimulus.expects) {
    if (ScanAt(e.ms, options.scanMs) >= p.scans) {
      plan.error = stimulus.file + ":" + std::to_string(e.line) + ": error: the expectation lies after the end of the run";
      return plan;
    }
  }

  for (const Stimulus::At& at : stimulus.at) {
    for (const Assignment& a : at.set) AddWrites(p.once, ScanAt(at.ms, options.scanMs), WritesOf(a));
  }
  // The every lines together repeat after the lcm of their periods, from
  // the latest start on; before it they play once.
  uint64_t cycle = 1;
  uint32_t cycle_start = 0;
  for (const Stimulus::Every& every : stimulus.every) {
    const std::string where = stimulus.file + ":" + std::to_string(every.line) + ": error: ";
    if (every.periodMs % options.scanMs || every.forMs % options.scanMs) {
      plan.error = where + "the period and the duration must be whole numbers of scans of " +
                   std::to_string(options.scanMs) + " ms";
      return plan;
    }
    cycle = std::lcm(cycle, static_cast<uint64_t>(every.periodMs / options.scanMs));
    cycle_start = std::max(cycle_start, ScanAt(every.fromMs, options.scanMs));
  }
  constexpr uint64_t kMaxCycle = 1u << 20;
  if (cycle > kMaxCycle || cycle_start > kMaxCycle) {
    plan.error = "the every lines repeat together only after " + std::to_string(cycle) +
                 " scans: use periods with a smaller common multiple";
    return plan;
  }
  for (const Stimulus::Every& every : stimulus.every) {
    const uint32_t period = every.periodMs / options.scanMs, on = every.forMs / options.scanMs;
    for (const Assignment& a : every.set) {
      for (uint32_t scan = ScanAt(every.fromMs, options.scanMs); scan < cycle_start + cycle; scan += period) {
        AddWrites(p.periodic, scan, WritesOf(a));
        if (scan + on < cycle_start + cycle) AddWrites(p.periodic, scan + on, WritesOf({a.operand, 0}));
        else AddWrites(p.periodic, scan + on - static_cast<uint32_t>(cycle), WritesOf({a.operand, 0}));
      }
    }
  }
  if (!p.periodic.groups.empty()) {
    p.periodic.cycleScans = static_cast<uint32_t>(cycle);
    while (p.periodic.cycleStart < p.periodic.groups.size() &&
           p.periodic.groups[p.periodic.cycleStart].scan < cycle_start) {
      ++p.periodic.cycleStart;
    }
  }
  for (const Assignment& a : forces) {
    for (const standin::ByteWrite& w : WritesOf(a)) p.forces.push_back(w);
  }

  std::vector<OperandRef> shown = watch;
  if (shown.empty()) {
    for (const auto& [label, text] : program.labels) {
      std::string ignored;
      if (std::optional<OperandRef> ref = ResolveOperandRef(program, label, &ignored)) shown.push_back(*ref);
    }
  }
  // Only the clock bits that the program reads or the run looks at are
  // driven: the others cost a write every few scans and change nothing.
  std::vector<const ClockRow*> driven;
  for (const ClockRow& row : kClockBits) {
    if (row.fast && !model.HasFastPulseBits()) continue;
    const StatementPlace* use = FirstUse(program, row);
    if (!use && !Observed(row, shown, stimulus)) continue;
    if (options.scanMs * 2 <= row.periodMs) {
      driven.push_back(&row);
    } else if (use) {
      plan.error = "the scan time of " + std::to_string(options.scanMs) + " ms is longer than half the period of " +
                   row.name + ", which " + use->file + ":" + std::to_string(use->line) + " uses";
      return plan;
    } else {
      plan.warnings.push_back("the scan time is longer than half the period of " + std::string(row.name) +
                              ": it is left at 0");
    }
  }
  p.clock = ClockStream(driven, options.scanMs);

  for (const OperandRef& ref : shown) {
    Signal signal{ref, false};
    for (const Assignment& f : forces) {
      signal.forced |= f.operand.address == ref.address && (f.operand.bit == ref.bit || !f.operand.IsBit());
    }
    plan.signals.push_back(signal);
  }
  auto watch_bytes = [&](const OperandRef& ref) {
    for (uint16_t b : BytesOf(ref)) {
      if (std::find(plan.watchedBytes.begin(), plan.watchedBytes.end(), b) == plan.watchedBytes.end()) {
        plan.watchedBytes.push_back(b);
      }
    }
  };
  for (const Signal& s : plan.signals) watch_bytes(s.operand);
  for (const Stimulus::Expect& e : stimulus.expects) watch_bytes(e.want.operand);
  p.watched = plan.watchedBytes;
  if (options.counterModel) p.counters = std::max(program.counters, 0);

  for (const FirmwareRoutine& r : kFirmwareRoutines) {
    const uint16_t address = model.RoutineAddress(r, program.options);
    if (std::find(modelled.begin(), modelled.end(), address) != modelled.end()) continue;
    if (std::find(p.stubs.begin(), p.stubs.end(), address) == p.stubs.end()) p.stubs.push_back(address);
  }

  uint32_t code_end = kProgramStart;
  for (const StatementPlace& s : program.statements) code_end = std::max(code_end, s.address + s.length);
  const size_t image_end = std::min<size_t>(program.image.size(), model.ObjectLimit());
  auto load = [&](int bank, uint32_t from, uint32_t to, uint16_t at) {
    size_t end = std::min<size_t>(to, image_end);
    while (end > from && program.image[end - 1] == 0xFF) --end;
    if (end > from) plan.programCode.push_back({bank, at, {program.image.begin() + from, program.image.begin() + end}});
  };
  p.banked = program.options.ProgramModel == 256;
  if (!p.banked) {
    load(-1, kProgramStart, static_cast<uint32_t>(image_end), kProgramStart);
  } else {
    for (int bank = 0; bank < standin::kProgramBanks; ++bank) {
      const uint32_t first = bank * standin::kBankSize;
      const uint32_t from = bank == 0 ? kProgramStart : first;
      load(bank, from, first + standin::kBankSize, static_cast<uint16_t>(standin::kWindowStart + (from - first)));
    }
    plan.switchesBanks = plan.programCode.size() > 1;
    if (plan.switchesBanks) {
      // The tables lie in a bank of their own.
      p.tableAddress = standin::kWindowStart;
      if (const size_t size = standin::Tables(p).size(); size > standin::kBankSize) {
        plan.error = "the stimulus table of " + std::to_string(size) + " bytes does not fit its code bank";
      }
      return plan;
    }
    // Code in bank 0 alone needs no switching, and a switch costs s51 about
    // 0.1 ms (two per scan would cost more than the scan): bank 0 is loaded
    // as plain code memory and the tables go behind the code, in the window.
    for (CodeLoad& l : plan.programCode) l.bank = -1;
    const size_t table_size = standin::Tables(p).size();
    const uint32_t free = FreeCodeSpace(program.image, code_end, table_size, standin::kBankSize);
    p.tableAddress = free ? static_cast<uint16_t>(standin::kWindowStart + free) : 0;
    if (p.tableAddress == 0) {
      plan.error = "no free code memory for the stimulus table of " + std::to_string(table_size) + " bytes";
    }
    return plan;
  }
  const size_t table_size = standin::Tables(p).size();
  p.tableAddress = static_cast<uint16_t>(FreeCodeSpace(program.image, code_end, table_size));
  if (p.tableAddress == 0) plan.error = "no free code memory for the stimulus table of " + std::to_string(table_size) + " bytes";
  return plan;
}
