#include "simulator/stand_in/stand_in.h"

#include <algorithm>

#include "simulator/firmware/code_builder.h"
#include "simulator/firmware/firmware_model.h"

namespace standin {
namespace {

// Internal RAM of the stand-in.
constexpr uint8_t kProgressBit = 0x78;   // 0x2F.0: a scan began since the last check
constexpr uint8_t kFinishedBit = 0x79;   // 0x2F.1: the run stopped; checks find nothing to do
constexpr uint8_t kRecordBudget = 0x30;  // 2 bytes: calls still recorded in full
constexpr uint8_t kWatchdog = 0x35;      // overflows left
constexpr uint8_t kStarted = 0x36;
constexpr uint8_t kScansLeft = kScansLeftRam;  // 3 DJNZ counters, see DjnzCount
constexpr uint8_t kOnceState = 0x3A;           // per stream: DJNZ counters (2), table pointer (2)
constexpr uint8_t kPeriodicState = 0x3E;
constexpr uint8_t kClockState = 0x42;
// Below 0x46, where the firmware model's registers begin.
constexpr uint8_t kToggleCounters = 0x08;  // one per toggled clock bit, up to 8
constexpr uint8_t kClockLevels = 0x10;     // the toggled bits' levels
constexpr uint8_t kStackStart = 0x50;
constexpr uint8_t kStartedMark = 0xA5;
// Last values of the first watched bytes; the rest are in external RAM.
constexpr uint8_t kShadowRam[] = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x20, 0x21, 0x22, 0x23,
                                  0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D};
constexpr size_t kShadowRamCount = sizeof kShadowRam;

// Special function registers and bits.
constexpr uint8_t kAcc = 0xE0, kB = 0xF0, kPsw = 0xD0, kSp = 0x81, kDpl = 0x82, kDph = 0x83;
constexpr uint8_t kTmod = 0x89, kIe = 0xA8;
constexpr uint8_t kTr0Bit = 0x8C;
constexpr uint8_t kAccBit0 = 0xE0, kAccBit1 = 0xE1;

constexpr uint8_t kSifWrite = 'w', kSifStop = 's', kSifRead = 'r';
constexpr uint16_t kTimer0Vector = 0x000B;
constexpr uint8_t kWrapMark = 0xFF;  // in a group's count position: a jump back
constexpr uint32_t kMaxDelta = 65536;
constexpr uint16_t kEntryTableEnd = 0x10B0;  // past the last entry, 0x1000 + 3 * 56

uint8_t Lo(uint32_t v) { return static_cast<uint8_t>(v & 0xFF); }
uint8_t Hi(uint32_t v) { return static_cast<uint8_t>(v >> 8 & 0xFF); }

// The DJNZ counters that run out after `n` decrements (n >= 1), low first:
// the low byte counts first, each higher one once per wrap of the one below.
std::vector<uint8_t> DjnzCount(uint32_t n, int bytes) {
  std::vector<uint8_t> counters;
  uint32_t m = n - 1;
  for (int i = 0; i < bytes; ++i) {
    counters.push_back(static_cast<uint8_t>(m % 256 + 1));
    m /= 256;
  }
  return counters;
}

// A = the bank the window shows (0 without banks).
void BankToA(CodeBuilder& b, const Plan& plan) {
  if (plan.Banked) b.code().MovADirect(kBankSelector);
  else b.ClrA();
}

// DPTR = the window address of offset DPTR, then on to it; PSW is kept,
// since a rung's result in C runs on through the link code.
void JumpIntoWindow(CodeBuilder& b) {
  b.PushDirect(kPsw);
  b.code().MovADirect(kDph);
  b.AddImmediate(Hi(kWindowStart)).code().MovDirectA(kDph);
  b.PopDirect(kPsw);
  b.ClrA().JmpAtADptr();
}

// At the fixed addresses the compiled code calls.
void FarRoutines(CodeBuilder& b) {
  b.Org(kFarJump);
  b.code().MovDirectA(kBankSelector);
  JumpIntoWindow(b);
  b.Org(kFarCall);
  b.PushDirect(kBankSelector);
  b.code().MovDirectA(kBankSelector);
  JumpIntoWindow(b);
  b.Org(kFarReturn);
  b.PopDirect(kBankSelector);
  b.code().Ret();
}

void Apply(CodeBuilder& b, const ByteWrite& w) {
  b.code().MovDptr(w.Address).MovxAFromDptr();
  b.AnlImmediate(w.Keep).OrlImmediate(w.Set);
  b.code().MovxDptrFromA();
}

void WriteTag(CodeBuilder& b, uint8_t tag) {
  b.code().MovDptr(kSifAddress).MovAImmediate(tag);
  b.Lcall("put");
}

// The loops where a stopped run waits.
constexpr const char* kHaltLabels[] = {"done", "strict_halt", "watchdog_halt", "restart_halt"};

// Stops the simulator; the stop leaves PC on the loop behind it.
void Stop(CodeBuilder& b, const std::string& name) {
  b.code().SetbBit(kFinishedBit).MovAImmediate(kSifStop).MovxDptrFromA();
  b.Label(name);
  b.Sjmp(name);
}

// A = the next byte of the simulator's input file (DPTR on the interface).
void ReadInput(CodeBuilder& b) { b.code().MovAImmediate(kSifRead).MovxDptrFromA().MovxAFromDptr(); }

// One stream's table: per group its DJNZ counters to the next group, its
// count of writes and the writes (address high, low, keep, set); after the
// last group a jump back (counters unused, kWrapMark, address high, low).
std::vector<uint8_t> StreamTable(const Stream& s, uint32_t at) {
  std::vector<Group> groups = s.Groups;
  if (groups.empty()) return {};
  const bool cyclic = s.CycleScans > 0;
  // Gaps wider than the counters reach get empty groups.
  std::vector<Group> spaced;
  for (size_t i = 0; i < groups.size(); ++i) {
    spaced.push_back(groups[i]);
    const uint32_t next = i + 1 < groups.size() ? groups[i + 1].Scan
                          : cyclic              ? groups[s.CycleStart].Scan + s.CycleScans
                                                : groups[i].Scan + kMaxDelta;
    for (uint32_t scan = groups[i].Scan + kMaxDelta; scan < next; scan += kMaxDelta)
      spaced.push_back({scan, {}});
  }
  size_t cycle_index = 0;
  if (cyclic) {
    while (cycle_index < spaced.size() && spaced[cycle_index].Scan < groups[s.CycleStart].Scan) ++cycle_index;
  } else {
    cycle_index = spaced.size();
    spaced.push_back({spaced.back().Scan + kMaxDelta, {}});  // idles to the end of the run
  }
  std::vector<uint32_t> offsets;
  std::vector<uint8_t> table;
  for (size_t i = 0; i < spaced.size(); ++i) {
    offsets.push_back(static_cast<uint32_t>(table.size()));
    const uint32_t next = i + 1 < spaced.size() ? spaced[i + 1].Scan
                          : cyclic              ? spaced[cycle_index].Scan + s.CycleScans
                                                : spaced[i].Scan + kMaxDelta;
    const std::vector<uint8_t> counters = DjnzCount(next - spaced[i].Scan, 2);
    table.insert(table.end(), counters.begin(), counters.end());
    table.push_back(static_cast<uint8_t>(spaced[i].Writes.size()));
    for (const ByteWrite& w : spaced[i].Writes)
      table.insert(table.end(), {Hi(w.Address), Lo(w.Address), w.Keep, w.Set});
  }
  const uint32_t back = at + offsets[cyclic ? cycle_index : spaced.size() - 1];
  table.insert(table.end(), {0, 0, kWrapMark, Hi(back), Lo(back)});
  return table;
}

struct Layout {
  uint32_t Periodic = 0, Clock = 0;  // table addresses
  std::vector<uint8_t> Bytes;
};

// The one-time stream is read in order from the simulator's input file, so
// that its length is not bound by code memory: its table without the jump
// back, ending in a group that idles to the end of the run (and after it
// the file reads as 0: idle groups without writes).
std::vector<uint8_t> InputTable(const Stream& once) {
  std::vector<uint8_t> table = StreamTable(once, 0);
  constexpr size_t kJumpBack = 5;
  if (table.size() >= kJumpBack) table.resize(table.size() - kJumpBack);
  return table;
}

Layout Lay(const Plan& plan) {
  Layout layout;
  uint32_t at = plan.TableAddress;
  for (auto [stream, address] :
       {std::pair{&plan.Periodic, &layout.Periodic}, std::pair{&plan.Clock, &layout.Clock}}) {
    *address = at;
    const std::vector<uint8_t> table = StreamTable(*stream, at);
    layout.Bytes.insert(layout.Bytes.end(), table.begin(), table.end());
    at += static_cast<uint32_t>(table.size());
  }
  return layout;
}

// put: A goes out through the interface (DPTR on it).
// scan_record: the scan record of this scan.
// changed: watched byte R3 now holds R2.
// fire: plays the next group of the stream whose state R0 points at.
// fire_input: plays the next group of the one-time stream from the input.
// put: A to the record stream; scan_record: the scan's record; changed:
// the value record of watched byte R3, new value R2.
void RecordSubroutines(CodeBuilder& b) {
  b.Label("put");
  b.PushDirect(kAcc);
  b.code().MovAImmediate(kSifWrite).MovxDptrFromA();
  b.PopDirect(kAcc);
  b.code().MovxDptrFromA().Ret();

  b.Label("scan_record");
  WriteTag(b, kScanRecord);
  for (int i = 0; i < 3; ++i) {
    b.code().MovADirect(static_cast<uint8_t>(kScansLeft + i));
    b.Lcall("put");
  }
  b.code().Ret();

  b.Label("changed");
  b.Lcall("scan_record");
  WriteTag(b, kValueRecord);
  b.MovARn(3).Lcall("put");
  b.MovARn(2).Lcall("put");
  b.code().Ret();
}

// fire: applies the group of a table stream whose state R0 points at,
// from code memory, and moves the state to the next group.
void FireFromTable(CodeBuilder& b) {
  b.Label("fire");
  b.IncRn(0).IncRn(0).MovDirectAtR0(kDpl).IncRn(0).MovDirectAtR0(kDph);
  for (int i = 0; i < 3; ++i) {  // R4, R5 the counters to the next group, R6 the writes
    if (i == 0) b.ClrA();
    else b.code().MovAImmediate(static_cast<uint8_t>(i));
    b.MovcAAtADptr().MovRnA(4 + i);
  }
  b.code().IncDptr().IncDptr().IncDptr();
  b.MovARn(6).Jz("fire_next");
  b.Label("fire_write");
  for (int i = 0; i < 4; ++i) {  // R2 address high, R3 low, R7 keep, R1 set
    if (i == 0) b.ClrA();
    else b.code().MovAImmediate(static_cast<uint8_t>(i));
    b.MovcAAtADptr().MovRnA(i == 0 ? 2 : i == 1 ? 3 : i == 2 ? 7 : 1);
  }
  b.code().IncDptr().IncDptr().IncDptr().IncDptr();
  b.PushDirect(kDpl).PushDirect(kDph);
  b.MovDirectRn(kDph, 2).MovDirectRn(kDpl, 3);
  b.code().MovxAFromDptr();
  b.AnlARn(7).OrlARn(1);
  b.code().MovxDptrFromA();
  b.PopDirect(kDph).PopDirect(kDpl);
  b.DjnzRn(6, "fire_write");
  b.Label("fire_next");
  b.code().MovAImmediate(2);
  b.MovcAAtADptr().CjneAImmediate(kWrapMark, "fire_store");
  b.code().MovAImmediate(3);
  b.MovcAAtADptr().MovRnA(2);
  b.code().MovAImmediate(4);
  b.MovcAAtADptr();
  b.code().MovDirectA(kDpl);
  b.MovDirectRn(kDph, 2);
  b.Label("fire_store");
  b.MovAtR0Direct(kDph).DecRn(0).MovAtR0Direct(kDpl).DecRn(0);
  b.MovARn(5).MovAtR0A().DecRn(0).MovARn(4).MovAtR0A();
  b.code().Ret();
}

// fire_input: the same for the one-time stream, read from the simulator's input.
void FireFromInput(CodeBuilder& b) {
  b.Label("fire_input");
  b.code().MovDptr(kSifAddress);
  for (int r : {4, 5, 6}) {  // R4, R5 the counters to the next group, R6 the writes
    ReadInput(b);
    b.MovRnA(r);
  }
  b.MovARn(6).Jz("fire_input_store");
  b.Label("fire_input_write");
  for (int r : {2, 3, 7, 1}) {  // R2 address high, R3 low, R7 keep, R1 set
    ReadInput(b);
    b.MovRnA(r);
  }
  b.MovDirectRn(kDph, 2).MovDirectRn(kDpl, 3);
  b.code().MovxAFromDptr();
  b.AnlARn(7).OrlARn(1);
  b.code().MovxDptrFromA().MovDptr(kSifAddress);
  b.DjnzRn(6, "fire_input_write");
  b.Label("fire_input_store");
  b.MovDirectRn(kOnceState, 4).MovDirectRn(kOnceState + 1, 5);
  b.code().Ret();
}

void Subroutines(CodeBuilder& b) {
  RecordSubroutines(b);
  FireFromTable(b);
  FireFromInput(b);
}

void StreamCheck(CodeBuilder& b, const Stream& s, uint8_t state, const std::string& id,
                 const std::string& fire = "fire") {
  if (s.Groups.empty()) return;
  b.DjnzDirect(state, id).DjnzDirect(static_cast<uint8_t>(state + 1), id);
  b.MovRnImmediate(0, state).Lcall(fire);
  b.Label(id);
}

// Per toggled bit: when its counter runs out, reload it, flip the bit's
// level and write the levels into the clock byte.
void ToggleCheck(CodeBuilder& b, const Plan& plan) {
  uint8_t all = 0;
  for (const Toggle& t : plan.Toggles) all |= t.Mask;
  for (size_t i = 0; i < plan.Toggles.size(); ++i) {
    const Toggle& t = plan.Toggles[i];
    const uint8_t counter = static_cast<uint8_t>(kToggleCounters + i);
    const std::string id = "toggle_done" + std::to_string(i);
    b.DjnzDirect(counter, id);
    b.code().MovDirectImmediate(counter, t.HalfScans);
    b.XrlDirectImmediate(kClockLevels, t.Mask);
    b.code().MovDptr(kClockByte).MovxAFromDptr();
    b.AnlImmediate(static_cast<uint8_t>(~all)).OrlADirect(kClockLevels);
    b.code().MovxDptrFromA();
    b.Label(id);
  }
}

void ToggleStart(CodeBuilder& b, const Plan& plan) {
  if (plan.Toggles.empty()) return;
  for (size_t i = 0; i < plan.Toggles.size(); ++i)
    b.code().MovDirectImmediate(static_cast<uint8_t>(kToggleCounters + i), plan.Toggles[i].HalfScans + 1);
  b.code().MovDirectImmediate(kClockLevels, 0);
}

void StreamStart(CodeBuilder& b, const Stream& s, uint8_t state, uint32_t table) {
  if (s.Groups.empty()) return;
  const std::vector<uint8_t> counters = DjnzCount(s.Groups.front().Scan + 1, 2);
  b.code().MovDirectImmediate(state, counters[0]).MovDirectImmediate(state + 1, counters[1]);
  b.code().MovDirectImmediate(state + 2, Lo(table)).MovDirectImmediate(state + 3, Hi(table));
}

// While IN is 1 a rising CKUP counts up to the preset; OUT is 1 while the
// count has reached the preset; IN = 0 clears the count and OUT, and the
// CKUP level goes on being followed, so that IN's return is no edge.
// R2:R3 the control byte's address, R6 the counter number.
// The loop's head reads counter R6's control byte (DPTR from R2 R3); while
// IN (bit 0) is 0, OUT and the count are cleared and CKUP is kept as the
// level of this scan.
void CounterOff(CodeBuilder& b) {
  b.Label("cnt_loop");
  b.MovDirectRn(kDph, 2).MovDirectRn(kDpl, 3);
  b.code().MovxAFromDptr();
  b.Jb(kAccBit0, "cnt_on");
  b.code().MovDirectA(kB);  // the control byte
  b.AnlImmediate(0xFD);
  b.code().MovxDptrFromA().IncDptr();
  b.ClrA();
  b.code().MovxDptrFromA().IncDptr().MovxDptrFromA();
  b.code().MovDptr(kEdgeBase);
  b.MovARn(6).AddImmediate(Lo(kEdgeBase)).code().MovDirectA(kDpl);
  b.code().MovADirect(kB);
  b.AnlImmediate(0x04);
  b.code().MovxDptrFromA();
  b.Ljmp("cnt_next");
}

// While IN is 1: the count goes up on a rising CKUP while below the
// preset, and OUT is set once the count reaches it.
void CounterOn(CodeBuilder& b) {
  b.Label("cnt_on");
  b.code().MovDirectA(kB);  // the control byte
  b.code().IncDptr().MovxAFromDptr();
  b.MovRnA(0);
  b.code().IncDptr().MovxAFromDptr();
  b.MovRnA(1);
  b.code().IncDptr().MovxAFromDptr();
  b.MovRnA(4);
  b.code().IncDptr().MovxAFromDptr();
  b.MovRnA(5);
  b.code().MovDptr(kEdgeBase);
  b.MovARn(6).AddImmediate(Lo(kEdgeBase)).code().MovDirectA(kDpl);
  b.code().MovxAFromDptr();
  b.MovRnA(7);  // CKUP of the last scan
  b.code().MovADirect(kB);
  b.AnlImmediate(0x04);
  b.code().MovxDptrFromA();
  b.Jz("cnt_out");
  b.MovARn(7).Jnz("cnt_out");
  b.ClrC().MovARn(0).SubbARn(4).MovARn(1).SubbARn(5).Jnc("cnt_out");
  b.MovARn(0).AddImmediate(1).MovRnA(0).MovARn(1).AddcImmediate(0).MovRnA(1);
  b.MovDirectRn(kDph, 2).MovDirectRn(kDpl, 3);
  b.code().IncDptr();
  b.MovARn(0);
  b.code().MovxDptrFromA().IncDptr();
  b.MovARn(1);
  b.code().MovxDptrFromA();
  b.Label("cnt_out");
  b.ClrC().MovARn(0).SubbARn(4).MovARn(1).SubbARn(5);
  b.code().CplC();
  b.MovDirectRn(kDph, 2).MovDirectRn(kDpl, 3);
  b.code().MovxAFromDptr().MovBitC(kAccBit1).MovxDptrFromA();
}

void CounterModel(CodeBuilder& b, const Plan& plan) {
  if (plan.Counters == 0) return;
  b.MovRnImmediate(6, 0).MovRnImmediate(2, Hi(kCounterBase)).MovRnImmediate(3, Lo(kCounterBase));
  CounterOff(b);
  CounterOn(b);
  b.Label("cnt_next");
  b.MovARn(3).AddImmediate(5).MovRnA(3).MovARn(2).AddcImmediate(0).MovRnA(2);
  b.IncRn(6).MovARn(6).CjneAImmediate(static_cast<uint8_t>(plan.Counters), "cnt_again");
  b.Sjmp("cnt_end");
  b.Label("cnt_again");
  b.Ljmp("cnt_loop");
  b.Label("cnt_end");
}

// Compares each watched byte with its last value; the first ones are kept
// in internal RAM, where one CJNE compares.
void Watch(CodeBuilder& b, const Plan& plan) {
  for (size_t i = 0; i < plan.Watched.size(); ++i) {
    const std::string id = std::to_string(i);
    b.code().MovDptr(plan.Watched[i]).MovxAFromDptr();
    if (plan.EveryScan) {
      b.MovRnA(2);
    } else if (i < kShadowRamCount) {
      b.CjneADirect(kShadowRam[i], "changed" + id).Sjmp("same" + id);
      b.Label("changed" + id);
      b.code().MovDirectA(kShadowRam[i]);
      b.MovRnA(2);
    } else {
      b.MovRnA(2);
      b.code().MovDptr(static_cast<uint16_t>(kShadowBase + i)).MovxAFromDptr();
      b.XrlARn(2).Jz("same" + id);
      b.MovARn(2);
      b.code().MovxDptrFromA();
    }
    b.MovRnImmediate(3, static_cast<uint8_t>(i)).Lcall("changed");
    b.Label("same" + id);
  }
}

// Once after reset: the stack, the scans to run, the streams' states, the
// clock bits and the watchdog; a second start is a restart of the program's.
void Initialise(CodeBuilder& b, const Plan& plan, const Layout& layout) {
  b.Label("start");
  b.code().MovADirect(kStarted);
  b.Jz("fresh");
  b.Ljmp("restarted");
  b.Label("fresh");
  b.code().MovDirectImmediate(kStarted, kStartedMark).MovDirectImmediate(kSp, kStackStart);
  b.code().MovDirectImmediate(kPsw, 0);
  const std::vector<uint8_t> left = DjnzCount(plan.Scans, 3);
  for (int i = 0; i < 3; ++i) b.code().MovDirectImmediate(static_cast<uint8_t>(kScansLeft + i), left[i]);
  b.code()
      .MovDirectImmediate(kRecordBudget, Lo(kRecordedCalls))
      .MovDirectImmediate(kRecordBudget + 1, Hi(kRecordedCalls));
  StreamStart(b, plan.Once, kOnceState, 0);  // read from the input: no table
  StreamStart(b, plan.Periodic, kPeriodicState, layout.Periodic);
  StreamStart(b, plan.Clock, kClockState, layout.Clock);
  ToggleStart(b, plan);
  b.code().MovDirectImmediate(kWatchdog, plan.TimerWatchdog ? kWatchdogOverflows : 1);
  if (plan.Banked) b.code().MovDirectImmediate(kBankSelector, kTableBank);
  // A running timer and an enabled interrupt each cost s51 time on every
  // instruction: only runs that the adapter cannot check in steps have them.
  if (plan.TimerWatchdog)
    b.code().MovDirectImmediate(kTmod, 0x01).MovDirectImmediate(kIe, 0x82).SetbBit(kTr0Bit);
}

// One scan: the streams, the forces around the program's call, the counter
// model and the watch, then the next scan or the end.
void Scan(CodeBuilder& b, const Plan& plan) {
  b.Label("scan");
  b.code().SetbBit(kProgressBit);
  for (const ByteWrite& w : plan.Held) Apply(b, w);
  StreamCheck(b, plan.Clock, kClockState, "clock_done");
  ToggleCheck(b, plan);
  StreamCheck(b, plan.Once, kOnceState, "once_done", "fire_input");
  StreamCheck(b, plan.Periodic, kPeriodicState, "periodic_done");
  for (const ByteWrite& w : plan.Forces) Apply(b, w);
  if (plan.Banked) {
    b.code().MovDptr(plan.ProgramStart).MovAImmediate(0).Lcall(kFarCall);
  } else {
    b.code().Lcall(plan.ProgramStart);
  }
  for (const ByteWrite& w : plan.Forces) Apply(b, w);
  CounterModel(b, plan);
  Watch(b, plan);
  b.Label("scan_end");
  for (int i = 0; i < 3; ++i) b.DjnzDirect(static_cast<uint8_t>(kScansLeft + i), "again");
  WriteTag(b, kEndRecord);
  Stop(b, "done");
  b.Label("again");
  b.Ljmp("scan");
}

void Start(CodeBuilder& b, const Plan& plan, const Layout& layout) {
  Initialise(b, plan, layout);
  Scan(b, plan);
  b.Label("restarted");
  b.Lcall("scan_record");
  WriteTag(b, kRestartRecord);
  Stop(b, "restart_halt");
}

// The routine (the stub's return address - 3) and the program's return
// address, then with `bank` the bank; R0 and B are free.
void CallSite(CodeBuilder& b, const Plan& plan, bool bank = true) {
  b.code().MovADirect(kSp);
  b.AddImmediate(static_cast<uint8_t>(-7)).MovRnA(0);  // the stub's return address, low byte
  b.MovAAtR0().ClrC().SubbImmediate(3).code().MovDirectA(kB);
  b.IncRn(0).MovAAtR0().SubbImmediate(0).Lcall("put");
  b.code().MovADirect(kB);
  b.Lcall("put");
  b.DecRn(0).DecRn(0).MovAAtR0().Lcall("put");  // the program's return address
  b.DecRn(0).MovAAtR0().Lcall("put");
  if (!bank) return;
  BankToA(b, plan);
  b.Lcall("put");
}

// Entered from a stub's LCALL; the stack holds, from the top: R0, DPH, DPL,
// B, A, PSW (pushed here), the stub's return address, the program's.
// Within the budget: the call record (routine, return address, DPTR, WORK1,
// WORK2, bank), and with --strict the end of the run.
void RecordCall(CodeBuilder& b, const Plan& plan) {
  b.Label("record_full");
  b.code().MovADirect(kRecordBudget);
  b.Jnz("record_low");
  b.DecDirect(kRecordBudget + 1);
  b.Label("record_low");
  b.DecDirect(kRecordBudget);
  b.Lcall("scan_record");
  WriteTag(b, kCallRecord);
  CallSite(b, plan, false);
  b.code().MovADirect(kSp);
  b.AddImmediate(static_cast<uint8_t>(-2)).MovRnA(0);
  b.MovAAtR0().Lcall("put").IncRn(0).MovAAtR0().Lcall("put");  // DPL, DPH
  for (uint8_t from : {uint8_t{0x1C}, uint8_t{0x18}}) {        // WORK1, WORK2
    const std::string loop = "work" + std::to_string(from);
    b.MovRnImmediate(0, from);
    b.Label(loop);
    b.MovAAtR0().Lcall("put").IncRn(0).CjneRnImmediate(0, static_cast<uint8_t>(from + 4), loop);
  }
  BankToA(b, plan);
  b.Lcall("put");
  if (plan.Strict) {
    WriteTag(b, kStrictRecord);
    Stop(b, "strict_halt");
  }
}

void Recorder(CodeBuilder& b, const Plan& plan) {
  b.Label("record");
  for (uint8_t r : {kPsw, kAcc, kB, kDpl, kDph, uint8_t{0x00}}) b.PushDirect(r);
  b.code().MovDirectImmediate(kPsw, 0);
  // Past the budget s51's fetch counts count a call, or where they cannot
  // tell the call sites apart (code in banks) a short record.
  b.code().MovADirect(kRecordBudget);
  b.OrlADirect(kRecordBudget + 1).Jnz("record_full");
  if (plan.CountCallSites) {
    WriteTag(b, kCountRecord);
    CallSite(b, plan);
  }
  b.Ljmp("record_return");
  RecordCall(b, plan);
  b.Label("record_return");
  for (uint8_t r : {uint8_t{0x00}, kDph, kDpl, kB, kAcc, kPsw}) b.PopDirect(r);
  b.DecDirect(kSp).DecDirect(kSp);
  b.code().Ret();
}

// Leaves A, PSW and DPTR alone unless the program is found running away.
void Watchdog(CodeBuilder& b, const Plan& plan) {
  b.Label("watchdog");
  if (!plan.TimerWatchdog) {
    b.code().MovDirectImmediate(kIe, 0);
    b.Jb(kFinishedBit, "watchdog_return");
  }
  b.Jbc(kProgressBit, "watchdog_fine");
  b.DjnzDirect(kWatchdog, "watchdog_return");
  b.Lcall("scan_record");
  WriteTag(b, kRunawayRecord);
  b.MovRnDirect(0, kSp).MovAAtR0().Lcall("put").DecRn(0).MovAAtR0().Lcall("put");
  BankToA(b, plan);
  b.Lcall("put");
  Stop(b, "watchdog_halt");
  b.Label("watchdog_fine");
  b.code().MovDirectImmediate(kWatchdog, plan.TimerWatchdog ? kWatchdogOverflows : 1);
  b.Label("watchdog_return");
  b.Reti();
}

}  // namespace

uint32_t ScanOf(const uint8_t left[3], uint32_t scans) {
  uint32_t remaining = 0;
  for (int i = 2; i >= 0; --i) remaining = remaining * 256 + (left[i] ? left[i] : 256) - 1;
  return scans - (remaining + 1);
}

std::vector<uint8_t> Tables(const Plan& plan) { return Lay(plan).Bytes; }

namespace {

std::string PlanError(const Plan& plan) {
  if (plan.Scans == 0 || plan.Scans > kMaxScans)
    return "a run has 1 to " + std::to_string(kMaxScans) + " scans";
  if (plan.Watched.size() > kMaxWatched) return "at most " + std::to_string(kMaxWatched) + " watched bytes";
  return "";
}

// The stand-in's own code below the routines: vectors, the scan loop, its
// subroutines, the recorder and the watchdog.
std::string EmitOwnCode(CodeBuilder& b, const Plan& plan, const Layout& layout) {
  b.Ljmp("start");
  b.Org(kTimer0Vector);
  b.Ljmp("watchdog");
  if (plan.Banked) FarRoutines(b);
  b.Org(kCodeStart);
  Start(b, plan, layout);
  Subroutines(b);
  Recorder(b, plan);
  Watchdog(b, plan);
  if (b.Here() > kCodeLimit)
    return "the stand-in firmware does not fit below the routines: watch or force fewer operands";
  return "";
}

// Each routine address: a stub, or a jump to the model's body; the bodies
// beside the stand-in, or behind the last entry of the table when asked for.
std::string EmitRoutines(CodeBuilder& b, const Plan& plan) {
  const bool behind_entries = plan.ModelBehindEntries && !plan.Models.empty();
  if (!plan.Models.empty() && !behind_entries) firmware_model::EmitBodies(b);
  if (b.Here() > kCodeLimit) {
    return "the stand-in firmware and the firmware model do not fit below the routines: watch or force "
           "fewer operands";
  }
  std::vector<std::pair<uint16_t, std::string>> entries;
  for (uint16_t stub : plan.Stubs) entries.push_back({stub, ""});
  for (const Plan::Modelled& m : plan.Models) entries.push_back({m.Address, m.Routine});
  std::sort(entries.begin(), entries.end());
  bool bodies_placed = !behind_entries;
  for (const auto& [address, routine] : entries) {
    if (!bodies_placed && address > kEntryTableEnd) {
      b.Org(kEntryTableEnd);
      firmware_model::EmitBodies(b);
      bodies_placed = true;
    }
    if (address < b.Here()) return "routine stubs overlap at " + std::to_string(address);
    b.Org(address);
    if (routine.empty()) b.Lcall("record");
    else b.Ljmp(firmware_model::BodyLabel(routine));
  }
  if (!bodies_placed) {
    b.Org(kEntryTableEnd);
    firmware_model::EmitBodies(b);
  }
  return "";
}

}  // namespace

Image Build(const Plan& plan) {
  Image image;
  image.Error = PlanError(plan);
  if (!image.Error.empty()) return image;
  const Layout layout = Lay(plan);
  CodeBuilder b(0);
  image.Error = EmitOwnCode(b, plan, layout);
  if (image.Error.empty()) image.Error = EmitRoutines(b, plan);
  if (!image.Error.empty() || !b.Finish(&image.Error)) return image;
  image.Code = b.bytes();
  image.Table = layout.Bytes;
  image.Input = InputTable(plan.Once);
  image.ScanEnd = b.AddressOf("scan_end");
  for (const char* halt : kHaltLabels) {
    if (halt != std::string("strict_halt") || plan.Strict) image.Halts.push_back(b.AddressOf(halt));
  }
  return image;
}

}  // namespace standin
