#include "simulator/stand_in.h"

#include <algorithm>

#include "simulator/code_builder.h"

namespace standin {
namespace {

// Internal RAM of the stand-in.
constexpr uint8_t kClockPointer = 0x08;  // code address of this scan's clock byte
constexpr uint8_t kRecordBudget = 0x27;  // 2 bytes: calls still recorded in full
constexpr uint8_t kHeaderBit = 0x68;   // 0x2D.0: this scan's scan record is written
constexpr uint8_t kScan = 0x30;        // 3 bytes, low first
constexpr uint8_t kEventPointer = 0x33;
constexpr uint8_t kWatchdog = 0x35;    // timer overflows left
constexpr uint8_t kStarted = 0x36;
constexpr uint8_t kPeriodicState = 0x38;  // per entry: scans to `on`, scans to `off`
constexpr uint8_t kStackStart = 0x50;
constexpr uint8_t kStartedMark = 0xA5;

// Special function registers and bits.
constexpr uint8_t kAcc = 0xE0, kB = 0xF0, kPsw = 0xD0, kSp = 0x81, kDpl = 0x82, kDph = 0x83;
constexpr uint8_t kTmod = 0x89, kTl0 = 0x8A, kTh0 = 0x8C, kIe = 0xA8;
constexpr uint8_t kTr0Bit = 0x8C;
constexpr uint8_t kAccBit0 = 0xE0, kAccBit1 = 0xE1;

constexpr uint8_t kSifWrite = 'w', kSifStop = 's';
constexpr uint16_t kProgramStart = 0x2000;
constexpr uint16_t kTimer0Vector = 0x000B;
constexpr int kEventSize = 7;

uint8_t Lo(uint32_t v) { return static_cast<uint8_t>(v & 0xFF); }
uint8_t Hi(uint32_t v) { return static_cast<uint8_t>(v >> 8 & 0xFF); }

void Apply(CodeBuilder& b, const ByteWrite& w) {
  b.code().MovDptr(w.address).MovxAFromDptr();
  b.AnlImmediate(w.keep).OrlImmediate(w.set);
  b.code().MovxDptrFromA();
}

void WriteTag(CodeBuilder& b, uint8_t tag) {
  b.code().MovDptr(kSifAddress).MovAImmediate(tag);
  b.Lcall("put");
}

// Stops the simulator; the stop leaves PC on the loop behind it.
void Stop(CodeBuilder& b, const std::string& name) {
  b.code().MovAImmediate(kSifStop).MovxDptrFromA();
  b.Label(name);
  b.Sjmp(name);
}

// put: A goes out through the interface (DPTR on it).
// header: the scan record, once per scan.
void Subroutines(CodeBuilder& b) {
  b.Label("put");
  b.PushDirect(kAcc);
  b.code().MovAImmediate(kSifWrite).MovxDptrFromA();
  b.PopDirect(kAcc);
  b.code().MovxDptrFromA().Ret();

  b.Label("header");
  b.Jb(kHeaderBit, "header_done");
  b.code().SetbBit(kHeaderBit);
  WriteTag(b, kScanRecord);
  for (int i = 0; i < 3; ++i) {
    b.code().MovADirect(static_cast<uint8_t>(kScan + i));
    b.Lcall("put");
  }
  b.Label("header_done");
  b.code().Ret();

  // changed: watched byte R3 now holds R2.
  b.Label("changed");
  b.Lcall("header");
  WriteTag(b, kValueRecord);
  b.MovARn(3).Lcall("put");
  b.MovARn(2).Lcall("put");
  b.code().Ret();
}

void Events(CodeBuilder& b) {
  b.Label("events");
  b.code().MovDirectDirect(kDpl, kEventPointer).MovDirectDirect(kDph, kEventPointer + 1);
  for (int i = 0; i < 3; ++i) {
    if (i == 0) b.ClrA(); else b.code().MovAImmediate(static_cast<uint8_t>(i));
    b.MovcAAtADptr().CjneADirect(static_cast<uint8_t>(kScan + i), "events_done");
  }
  for (int i = 3; i < kEventSize; ++i) {
    b.code().MovAImmediate(static_cast<uint8_t>(i));
    b.MovcAAtADptr().MovRnA(i - 1);  // R2 hi, R3 lo, R4 keep, R5 set
  }
  b.code().MovADirect(kEventPointer);
  b.AddImmediate(kEventSize);
  b.code().MovDirectA(kEventPointer).MovADirect(kEventPointer + 1);
  b.AddcImmediate(0);
  b.code().MovDirectA(kEventPointer + 1);
  b.MovDirectRn(kDph, 2).MovDirectRn(kDpl, 3);
  b.code().MovxAFromDptr();
  b.AnlARn(4).OrlARn(5);
  b.code().MovxDptrFromA();
  b.Sjmp("events");
  b.Label("events_done");
  b.code().Ret();
}

// A 16-bit countdown at `state`: when it is 0, `fire` and reload `period`;
// then count one down.
void Countdown(CodeBuilder& b, uint8_t state, uint32_t period, const ByteWrite& fire, const std::string& id) {
  b.code().MovADirect(state);
  b.OrlADirect(static_cast<uint8_t>(state + 1)).Jnz(id + "_count");
  Apply(b, fire);
  b.code().MovDirectImmediate(state, Lo(period)).MovDirectImmediate(state + 1, Hi(period));
  b.Label(id + "_count");
  b.code().MovADirect(state);
  b.Jnz(id + "_low");
  b.DecDirect(static_cast<uint8_t>(state + 1));
  b.Label(id + "_low");
  b.DecDirect(state);
}

void PeriodicEvents(CodeBuilder& b, const Plan& plan) {
  for (size_t i = 0; i < plan.periodic.size(); ++i) {
    const Periodic& p = plan.periodic[i];
    const uint8_t state = static_cast<uint8_t>(kPeriodicState + 4 * i);
    Countdown(b, state, p.periodScans, p.on, "on" + std::to_string(i));
    Countdown(b, state + 2, p.periodScans, p.off, "off" + std::to_string(i));
  }
}

void Forces(CodeBuilder& b, const Plan& plan) {
  b.Label("forces");
  for (const ByteWrite& w : plan.forces) Apply(b, w);
  b.code().Ret();
}

// While IN is 1 a rising CKUP counts up to the preset; OUT is 1 while the
// count has reached the preset; IN = 0 clears the count and OUT.
// R2:R3 the control byte's address, R6 the counter number.
void CounterModel(CodeBuilder& b, const Plan& plan) {
  if (plan.counters == 0) return;
  b.MovRnImmediate(6, 0).MovRnImmediate(2, Hi(kCounterBase)).MovRnImmediate(3, Lo(kCounterBase));
  b.Label("cnt_loop");
  b.MovDirectRn(kDph, 2).MovDirectRn(kDpl, 3);
  b.code().MovxAFromDptr();
  b.Jb(kAccBit0, "cnt_on");
  b.AnlImmediate(0xFD);
  b.code().MovxDptrFromA().IncDptr();
  b.ClrA();
  b.code().MovxDptrFromA().IncDptr().MovxDptrFromA();
  b.code().MovDptr(kEdgeBase);
  b.MovARn(6).AddImmediate(Lo(kEdgeBase)).code().MovDirectA(kDpl);
  b.ClrA();
  b.code().MovxDptrFromA();
  b.Ljmp("cnt_next");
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
  b.Label("cnt_next");
  b.MovARn(3).AddImmediate(5).MovRnA(3).MovARn(2).AddcImmediate(0).MovRnA(2);
  b.IncRn(6).MovARn(6).CjneAImmediate(static_cast<uint8_t>(plan.counters), "cnt_again");
  b.Sjmp("cnt_end");
  b.Label("cnt_again");
  b.Ljmp("cnt_loop");
  b.Label("cnt_end");
}

void Watch(CodeBuilder& b, const Plan& plan) {
  for (size_t i = 0; i < plan.watched.size(); ++i) {
    const std::string same = "same" + std::to_string(i);
    b.code().MovDptr(plan.watched[i]).MovxAFromDptr();
    b.MovRnA(2);
    b.code().MovDptr(static_cast<uint16_t>(kShadowBase + i));
    if (!plan.everyScan) {
      b.code().MovxAFromDptr();
      b.XrlARn(2).Jz(same);
    }
    b.MovARn(2);
    b.code().MovxDptrFromA();
    b.MovRnImmediate(3, static_cast<uint8_t>(i)).Lcall("changed");
    b.Label(same);
  }
}

// Writes this scan's clock byte and moves to the next, round the pattern.
void Clocks(CodeBuilder& b, const Plan& plan) {
  if (plan.clockPattern.empty()) return;
  const uint32_t end = plan.tableAddress + plan.clockPattern.size();
  b.code().MovDirectDirect(kDpl, kClockPointer).MovDirectDirect(kDph, kClockPointer + 1);
  b.ClrA().MovcAAtADptr();
  b.code().MovDptr(kClockByte).MovxDptrFromA();
  b.IncDirect(kClockPointer).code().MovADirect(kClockPointer);
  b.Jnz("clock_moved");
  b.IncDirect(kClockPointer + 1);
  b.Label("clock_moved");
  b.code().MovADirect(kClockPointer);
  b.CjneAImmediate(Lo(end), "clock_done");
  b.code().MovADirect(kClockPointer + 1);
  b.CjneAImmediate(Hi(end), "clock_done");
  b.code().MovDirectImmediate(kClockPointer, Lo(plan.tableAddress));
  b.code().MovDirectImmediate(kClockPointer + 1, Hi(plan.tableAddress));
  b.Label("clock_done");
}

void Start(CodeBuilder& b, const Plan& plan) {
  b.Label("start");
  b.code().MovADirect(kStarted);
  b.Jz("fresh");
  b.Ljmp("restarted");
  b.Label("fresh");
  b.code().MovDirectImmediate(kStarted, kStartedMark).MovDirectImmediate(kSp, kStackStart);
  b.code().MovDirectImmediate(kPsw, 0);
  b.code().MovDirectImmediate(kClockPointer, Lo(plan.tableAddress));
  b.code().MovDirectImmediate(kClockPointer + 1, Hi(plan.tableAddress));
  b.code().MovDirectImmediate(kRecordBudget, Lo(kRecordedCalls)).MovDirectImmediate(kRecordBudget + 1, Hi(kRecordedCalls));
  for (size_t i = 0; i < plan.periodic.size(); ++i) {
    const Periodic& p = plan.periodic[i];
    const uint8_t state = static_cast<uint8_t>(kPeriodicState + 4 * i);
    const uint32_t off = p.firstScan + p.onScans;
    b.code().MovDirectImmediate(state, Lo(p.firstScan)).MovDirectImmediate(state + 1, Hi(p.firstScan));
    b.code().MovDirectImmediate(state + 2, Lo(off)).MovDirectImmediate(state + 3, Hi(off));
  }
  const uint32_t events = plan.tableAddress + plan.clockPattern.size();
  b.code().MovDirectImmediate(kEventPointer, Lo(events)).MovDirectImmediate(kEventPointer + 1, Hi(events));
  b.code().MovDirectImmediate(kTmod, 0x01).MovDirectImmediate(kIe, 0x82).SetbBit(kTr0Bit);

  b.Label("scan");
  b.code().ClrBit(kHeaderBit);
  b.code().MovDirectImmediate(kTl0, 0).MovDirectImmediate(kTh0, 0);
  b.code().MovDirectImmediate(kWatchdog, static_cast<uint8_t>(kWatchdogCycles / 65536));
  Clocks(b, plan);
  b.Lcall("events");
  PeriodicEvents(b, plan);
  b.Lcall("forces");
  b.code().Lcall(kProgramStart);
  b.code().MovDirectImmediate(kPsw, 0);
  b.Lcall("forces");
  CounterModel(b, plan);
  Watch(b, plan);
  b.IncDirect(kScan).code().MovADirect(kScan);
  b.Jnz("counted");
  b.IncDirect(kScan + 1).code().MovADirect(kScan + 1);
  b.Jnz("counted");
  b.IncDirect(kScan + 2);
  b.Label("counted");
  for (int i = 0; i < 3; ++i) {
    b.code().MovADirect(static_cast<uint8_t>(kScan + i));
    b.CjneAImmediate(static_cast<uint8_t>(plan.scans >> (8 * i)), "again");
  }
  WriteTag(b, kEndRecord);
  Stop(b, "done");
  b.Label("again");
  b.Ljmp("scan");

  b.Label("restarted");
  b.Lcall("header");
  WriteTag(b, kRestartRecord);
  Stop(b, "restart_halt");
}

// Entered from a stub's LCALL; the stack holds, from the top: R0, DPH, DPL,
// B, A, PSW (pushed here), the stub's return address, the program's.
void Recorder(CodeBuilder& b, const Plan& plan) {
  b.Label("record");
  for (uint8_t r : {kPsw, kAcc, kB, kDpl, kDph, uint8_t{0x00}}) b.PushDirect(r);
  b.code().MovDirectImmediate(kPsw, 0);
  // Past the budget a call is only counted.
  b.code().MovADirect(kRecordBudget);
  b.OrlADirect(kRecordBudget + 1).Jnz("record_full");
  b.IncDirect(kUnrecordedCalls).code().MovADirect(kUnrecordedCalls);
  b.Jnz("record_counted");
  b.IncDirect(kUnrecordedCalls + 1).code().MovADirect(kUnrecordedCalls + 1);
  b.Jnz("record_counted");
  b.IncDirect(kUnrecordedCalls + 2);
  b.Label("record_counted");
  b.Ljmp("record_return");
  b.Label("record_full");
  b.code().MovADirect(kRecordBudget);
  b.Jnz("record_low");
  b.DecDirect(kRecordBudget + 1);
  b.Label("record_low");
  b.DecDirect(kRecordBudget);
  b.Lcall("header");
  WriteTag(b, kCallRecord);
  b.code().MovADirect(kSp);
  b.AddImmediate(static_cast<uint8_t>(-7)).MovRnA(0);  // the stub's return address, low byte
  b.MovAAtR0().ClrC().SubbImmediate(3).code().MovDirectA(kB);
  b.IncRn(0).MovAAtR0().SubbImmediate(0).Lcall("put");
  b.code().MovADirect(kB);
  b.Lcall("put");
  b.DecRn(0).DecRn(0).MovAAtR0().Lcall("put");  // the program's return address
  b.DecRn(0).MovAAtR0().Lcall("put");
  b.code().MovADirect(kSp);
  b.AddImmediate(static_cast<uint8_t>(-2)).MovRnA(0);
  b.MovAAtR0().Lcall("put").IncRn(0).MovAAtR0().Lcall("put");  // DPL, DPH
  for (uint8_t from : {uint8_t{0x1C}, uint8_t{0x18}}) {  // WORK1, WORK2
    const std::string loop = "work" + std::to_string(from);
    b.MovRnImmediate(0, from);
    b.Label(loop);
    b.MovAAtR0().Lcall("put").IncRn(0).CjneRnImmediate(0, static_cast<uint8_t>(from + 4), loop);
  }
  if (plan.strict) {
    WriteTag(b, kStrictRecord);
    Stop(b, "strict_halt");
  }
  b.Label("record_return");
  for (uint8_t r : {uint8_t{0x00}, kDph, kDpl, kB, kAcc, kPsw}) b.PopDirect(r);
  b.DecDirect(kSp).DecDirect(kSp);
  b.code().Ret();
}

void Watchdog(CodeBuilder& b) {
  b.Label("watchdog");
  b.DjnzDirect(kWatchdog, "watchdog_return");
  b.Lcall("header");  // names the scan
  WriteTag(b, kRunawayRecord);
  b.MovRnDirect(0, kSp).MovAAtR0().Lcall("put").DecRn(0).MovAAtR0().Lcall("put");
  Stop(b, "watchdog_halt");
  b.Label("watchdog_return");
  b.Reti();
}

}  // namespace

std::vector<uint8_t> Tables(const Plan& plan) {
  std::vector<uint8_t> table = plan.clockPattern;
  for (const Event& e : plan.events) {
    table.insert(table.end(), {Lo(e.scan), Hi(e.scan), static_cast<uint8_t>(e.scan >> 16), Hi(e.write.address),
                               Lo(e.write.address), e.write.keep, e.write.set});
  }
  table.insert(table.end(), {0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0});
  return table;
}

Image Build(const Plan& plan) {
  Image image;
  if (plan.watched.size() > kMaxWatched) image.error = "at most " + std::to_string(kMaxWatched) + " watched bytes";
  if (plan.periodic.size() > kMaxPeriodic) image.error = "at most " + std::to_string(kMaxPeriodic) + " every lines";
  if (plan.scans == 0 || plan.scans > kMaxScans) image.error = "a run has 1 to " + std::to_string(kMaxScans) + " scans";
  if (!image.error.empty()) return image;
  CodeBuilder b(0);
  b.Ljmp("start");
  b.Org(kTimer0Vector);
  b.Ljmp("watchdog");
  b.Org(kCodeStart);
  Start(b, plan);
  Subroutines(b);
  Events(b);
  Forces(b, plan);
  Recorder(b, plan);
  Watchdog(b);
  if (b.Here() > kCodeLimit) {
    image.error = "the stand-in firmware does not fit below the routines: watch or force fewer operands";
    return image;
  }
  std::vector<uint16_t> stubs = plan.stubs;
  std::sort(stubs.begin(), stubs.end());
  for (uint16_t stub : stubs) {
    if (stub < b.Here()) {
      image.error = "routine stubs overlap at " + std::to_string(stub);
      return image;
    }
    b.Org(stub);
    b.Lcall("record");
  }
  if (!b.Finish(&image.error)) return image;
  image.code = b.bytes();
  image.table = Tables(plan);
  return image;
}

}  // namespace standin
