#pragma once
// The firmware stand-in: 8051 code generated for one run, at the firmware's
// addresses, that does between two scans what the logic's firmware would
// do there, so that a whole run needs no simulator command per scan.
//
// Each scan: write the held bits, apply the writes of the three streams (the stimulus's one-time
// events, its periodic ones, and the clock bits of byte 0x9F00), write the
// forced bytes, call the program at 0x2000, write the forced bytes again,
// run the counter model if asked for, and compare every watched byte with
// its last value. A stream is a table of groups of writes, each with the
// number of scans to the next group, so that a scan without writes costs
// one DJNZ per stream: in code memory for the periodic and the clock stream
// (a periodic one ends in a jump back to the group where its cycle starts),
// read in order from the simulator's input file for the one-time stream,
// whose length code memory would bound. Clock bits that change after a
// whole number of scans are counted down per bit instead (Toggles), which
// costs less than a table group every few scans. What happens is written as records
// through the simulator's interface location (kSifAddress), which s51
// copies into a file; the run ends by stopping the simulator through the
// same location.
//
// Every system routine address holds a stub (LCALL recorder) unless a user
// model covers it or the plan has the firmware model carry it out (an LJMP
// to its body, see firmware_model.h): the recorder writes a call record and
// returns without effect, or with `strict` stops the run after the first
// call.
//
// The timer-0 interrupt watches that scans go on: when no scan began since
// its last call it records where the program was and stops. In a batch
// run no timer runs: the simulator's adapter raises the interrupt between
// two steps of a run (see s51::CheckedRun), so that the check costs nothing
// per instruction, and the handler clears EA again. With `TimerWatchdog`
// (step mode, and code in banks: see s51::CheckedRun) timer 0 raises it, and the handler stops after
// kWatchdogOverflows overflows (65536 machine cycles each) without a scan.
// Code that reaches 0x0000 again is recorded as a restart.
//
// With `banked` (the 256-KB model) the program's code lies in banks of
// kBankSize bytes, each seen in turn at kWindowStart..0xFFFF (bank offset o
// at kWindowStart + o) as SFR kBankSelector chooses; when the code spans
// banks, the stand-in's tables lie in a bank of their own, kTableBank (code
// in bank 0 alone is loaded without banks, and the selector is then a plain
// cell that still names the bank). The far jump, call and return
// routines switch the bank: far jump and far call take the bank in A and
// the offset in DPTR (far call pushes the caller's bank above its return
// address), far return pops the bank and returns; C and the other flags
// pass unchanged. The scan calls the program by far call at bank 0, offset
// 0x2000. This mapping is the stand-in's: the logic's firmware may map its
// banks otherwise, which a program cannot tell apart.
//
// Memory the stand-in owns: internal RAM 0x08-0x17 (clock toggles, last
// values of watched bytes), 0x20-0x2D, 0x2F,
// 0x30-0x45 (0x46-0x4F: the firmware model's) and the stack from 0x50,
// and external RAM from kOwnXram (last values of watched bytes past those
// kept in internal RAM, count-input edges of the counter model, the
// interface location).
#include <cstdint>
#include <string>
#include <vector>

namespace standin {

inline constexpr uint16_t kSifAddress = 0xFFFF;
inline constexpr uint16_t kShadowBase = 0xFF00;  // watched byte i's last value at +i
inline constexpr uint16_t kEdgeBase = 0xFE80;    // counter n's last CKUP at +n
inline constexpr uint16_t kOwnXram = 0xFE80;
inline constexpr uint16_t kCodeStart = 0x0100;
inline constexpr uint16_t kCodeLimit = 0x0FC0;  // the first routine address
inline constexpr uint16_t kClockByte = 0x9F00;
inline constexpr uint16_t kCounterBase = 0x9800;
inline constexpr uint8_t kScansLeftRam = 0x37;  // internal RAM: the 3 DJNZ counters of the scans left
inline constexpr int kMaxWatched = 255;
inline constexpr uint32_t kMaxScans = 0xFFFFFF;
// Times of the stimulus at which something is written: a day of one a
// second and more (the one-time stream is read from the input file).
inline constexpr size_t kMaxEvents = 1000000;
inline constexpr int kWatchdogOverflows = 16;
inline constexpr long kWatchdogCycles = kWatchdogOverflows * 65536L;
inline constexpr uint8_t kBankSelector = 0xA1;  // an SFR address the 8051 leaves unused
inline constexpr uint16_t kWindowStart = 0x2000;
inline constexpr uint32_t kBankSize = 0xE000;
inline constexpr int kProgramBanks = 4;
inline constexpr int kTableBank = 4;
inline constexpr uint16_t kFarJump = 0x0080, kFarCall = 0x00A0, kFarReturn = 0x00C0;

// The records of the interface stream; each begins with its tag byte.
enum Record : uint8_t {
  kScanRecord = 1,    // scans left (3 bytes, see ScanOf): the records after it belong to that scan
  kValueRecord = 2,   // watched index, new value
  kCallRecord = 3,    // routine address (hi, lo), return address (hi, lo), DPL, DPH, WORK1[4], WORK2[4], bank
  kEndRecord = 4,     // every scan ran
  kStrictRecord = 5,  // stopped after the first routine call
  kRunawayRecord = 6,  // PC (hi, lo) where the watchdog found the program, bank
  kRestartRecord = 7,  // execution reached 0x0000 again
  kCountRecord = 8,    // a call past the recorded ones: routine (hi, lo), return address (hi, lo), bank
};
inline constexpr int kCallRecordSize = 15;  // bytes after the tag

// The scan that a scan record's three bytes name, in a run of `scans`.
uint32_t ScanOf(const uint8_t left[3], uint32_t scans);

// One byte write: byte = byte & keep | set.
struct ByteWrite {
  uint16_t Address = 0;
  uint8_t Keep = 0xFF;
  uint8_t Set = 0;
};

struct Group {
  uint32_t Scan = 0;  // applied before the program runs in this scan
  std::vector<ByteWrite> Writes;
};

// Groups in scan order. A periodic stream repeats Groups[CycleStart...]
// every CycleScans scans (CycleScans 0: the stream is played once).
struct Stream {
  std::vector<Group> Groups;
  size_t CycleStart = 0;
  uint32_t CycleScans = 0;
};

// A clock bit that changes every `HalfScans` scans, from 0 in scan 0.
struct Toggle {
  uint8_t Mask = 0;  // its bit in the clock byte
  uint8_t HalfScans = 1;
};
inline constexpr int kMaxHalfScans = 254;

struct Plan {
  uint32_t Scans = 1;         // scans to run
  uint16_t ProgramStart = 0;  // where each scan calls the program
  Stream Once, Periodic, Clock;
  // Clock bits counted down each scan, far cheaper than the Clock stream's
  // table when every driven bit changes after a whole number of scans.
  std::vector<Toggle> Toggles;
  std::vector<ByteWrite> Forces;
  // Written at the start of every scan, before the streams (so that the
  // stimulus may still change them for a scan): bits the firmware keeps
  // whatever the program wrote in the scan before.
  std::vector<ByteWrite> Held;
  std::vector<uint16_t> Watched;  // byte addresses
  bool EveryScan = false;         // log watched bytes every scan, not only on change
  int Counters = 0;               // counters 0..counters-1 run by the counter model
  std::vector<uint16_t> Stubs;    // routine addresses that get a recording stub
  // Routine addresses that jump to the firmware model's body of the routine.
  struct Modelled {
    uint16_t Address = 0;
    std::string Routine;
  };
  std::vector<Modelled> Models;
  // The model's bodies go behind the entry table (0x1000 + 3k) rather than
  // beside the stand-in, where they take room from the watched bytes: only
  // with the table, and with no user model whose code might lie there.
  bool ModelBehindEntries = false;
  bool Strict = false;
  bool CountCallSites = false;  // calls past the recorded ones each get a count record
  bool TimerWatchdog = false;   // timer 0 raises the progress check (else the adapter does)
  bool Banked = false;          // the 256-KB model's banks and far routines
  uint16_t TableAddress = 0;    // code address of the stream tables
};

struct Image {
  std::vector<uint8_t> Code;    // from 0x0000
  std::vector<uint8_t> Table;   // at Plan::TableAddress
  std::vector<uint8_t> Input;   // the simulator's input file: the one-time stream
  uint16_t ScanEnd = 0;         // reached once per scan, after the watch (a breakpoint for step mode)
  std::vector<uint16_t> Halts;  // where a stopped run waits
  std::string Error;
};

// The stream tables of `plan` as they go into code memory at its
// TableAddress (their size decides where they fit): the periodic and the
// clock stream; the one-time stream is read from the simulator's input.
std::vector<uint8_t> Tables(const Plan& plan);

Image Build(const Plan& plan);

// Routine calls recorded in full; later ones are counted by s51's fetch
// counts of their LCALLs, or with CountCallSites by a count record each.
inline constexpr uint32_t kRecordedCalls = 1000;

}  // namespace standin
