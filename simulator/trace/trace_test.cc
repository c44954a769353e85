// The stand-in's record stream decoded without a simulator: each kind of
// record, a stream cut inside a record, and a fault that drops the aftermath.
#include "simulator/trace/trace.h"

#include <gtest/gtest.h>

#include "simulator/stand_in/stand_in.h"

namespace {

constexpr uint32_t kScans = 300;  // past 256: the scan counter's second byte matters

// The scan record of `scan`: the three DJNZ counters of the scans left.
std::string ScanRecord(uint32_t scan) {
  const uint32_t remaining = kScans - 1 - scan;
  std::string record(1, static_cast<char>(standin::kScanRecord));
  for (int i = 0; i < 3; ++i) record += static_cast<char>(((remaining >> (8 * i)) & 0xFF) + 1);
  return record;
}

std::string Record(std::initializer_list<int> bytes) {
  std::string record;
  for (int b : bytes) record += static_cast<char>(b);
  return record;
}

const std::string kCall =
    Record({standin::kCallRecord, 0x10, 0x2A, 0x20, 0x13, 0x34, 0x12, 1, 2, 3, 4, 5, 6, 7, 8, 2});

struct DecodeCase {
  const char* Name;
  std::string Stream;
  enum Trace::End End;
  uint32_t LastScan;
  size_t Changes, Calls, Counted;
};

TEST(DecodeTrace, EveryRecordAndEveryEnd) {
  const std::string two_scans = ScanRecord(0) + Record({standin::kValueRecord, 0, 7}) + ScanRecord(257) +
                                Record({standin::kValueRecord, 1, 9});
  const DecodeCase cases[] = {
      {"complete", two_scans + Record({standin::kEndRecord}), Trace::End::kComplete, 257, 2, 0, 0},
      {"no end record: cut", two_scans, Trace::End::kCut, 257, 2, 0, 0},
      {"cut inside a call", two_scans + kCall.substr(0, 9), Trace::End::kCut, 257, 2, 0, 0},
      {"strict after a call", ScanRecord(3) + kCall + Record({standin::kStrictRecord}), Trace::End::kStrict,
       3, 0, 1, 0},
      {"runaway", ScanRecord(4) + Record({standin::kRunawayRecord, 0x21, 0x05, 1}), Trace::End::kRunaway, 4,
       0, 0, 0},
      {"restart", ScanRecord(5) + Record({standin::kRestartRecord}), Trace::End::kRestart, 5, 0, 0, 0},
      {"counted call", ScanRecord(6) + Record({standin::kCountRecord, 0x10, 0x2A, 0x20, 0x13, 0}),
       Trace::End::kCut, 6, 0, 0, 1},
      {"a watched index past the bytes is dropped", ScanRecord(0) + Record({standin::kValueRecord, 5, 1}),
       Trace::End::kCut, 0, 0, 0, 0},
      {"an unknown tag ends the stream", ScanRecord(1) + Record({0x7F}) + Record({standin::kEndRecord}),
       Trace::End::kCut, 1, 0, 0, 0},
  };
  for (const DecodeCase& c : cases) {
    const Trace trace = DecodeTrace(c.Stream, {0x9000, 0x9001}, 10, kScans);
    EXPECT_EQ(trace.End, c.End) << c.Name;
    EXPECT_EQ(trace.LastScan, c.LastScan) << c.Name;
    EXPECT_EQ(trace.Changes.size(), c.Changes) << c.Name;
    EXPECT_EQ(trace.Calls.size(), c.Calls) << c.Name;
    EXPECT_EQ(trace.Counted.size(), c.Counted) << c.Name;
  }
}

TEST(DecodeTrace, ACallRecordsItsOperandsAndARunawayItsPlace) {
  const Trace calls = DecodeTrace(ScanRecord(2) + kCall, {}, 10, kScans);
  ASSERT_EQ(calls.Calls.size(), 1u);
  const Trace::Call& call = calls.Calls[0];
  EXPECT_EQ(call.Scan, 2u);
  EXPECT_EQ(call.Routine, 0x102Au);
  EXPECT_EQ(call.ReturnAddress, 0x2013u);
  EXPECT_EQ(call.Dptr, 0x1234u);  // low byte first
  EXPECT_EQ(std::vector<uint8_t>(call.Work1, call.Work1 + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(std::vector<uint8_t>(call.Work2, call.Work2 + 4), (std::vector<uint8_t>{5, 6, 7, 8}));
  EXPECT_EQ(call.Bank, 2);

  const Trace runaway =
      DecodeTrace(ScanRecord(4) + Record({standin::kRunawayRecord, 0x21, 0x05, 1}), {}, 10, kScans);
  EXPECT_EQ(runaway.RunawayPc, 0x2105u);
  EXPECT_EQ(runaway.RunawayBank, 1);
}

TEST(DecodeTrace, AFaultDropsWhatTheRecordsSayAfterIt) {
  Trace trace = DecodeTrace(ScanRecord(0) + Record({standin::kValueRecord, 0, 1}) + ScanRecord(1) + kCall +
                                ScanRecord(2) + Record({standin::kValueRecord, 0, 2}) + kCall,
                            {0x9000}, 10, kScans);
  EndWithFault(trace, 1, 0x2008, "Stack overflow");
  EXPECT_EQ(trace.End, Trace::End::kFault);
  EXPECT_EQ(trace.LastScan, 1u);
  EXPECT_EQ(trace.RunawayPc, 0x2008u);
  EXPECT_EQ(trace.Fault, "Stack overflow");
  EXPECT_EQ(trace.Changes.size(), 1u);
  EXPECT_EQ(trace.Calls.size(), 1u);
}

// A stream read while the simulator writes it: whole records are decoded,
// and a record cut off is left for the next read.
TEST(DecodeTrace, StopsBeforeARecordCutOff) {
  const std::string whole = ScanRecord(0) + Record({standin::kValueRecord, 0, 7});
  for (const std::string& cut : {Record({standin::kValueRecord, 0}), kCall.substr(0, 1), kCall.substr(0, 14),
                                 Record({standin::kRunawayRecord, 0x21})}) {
    const Trace trace = DecodeTrace(whole + cut, {0x9000}, 10, kScans);
    EXPECT_EQ(trace.Decoded, whole.size());
    ASSERT_EQ(trace.Changes.size(), 1u);
    EXPECT_EQ(trace.Changes[0].Value, 7);
  }
  // An end record counts as decoded, and nothing after it.
  for (const std::string& end :
       {Record({standin::kEndRecord}), Record({standin::kRunawayRecord, 0x21, 0x05, 0})}) {
    const Trace trace = DecodeTrace(whole + end + ScanRecord(3), {0x9000}, 10, kScans);
    EXPECT_EQ(trace.Decoded, whole.size() + end.size());
    EXPECT_EQ(trace.LastScan, 0u);
  }
}

}  // namespace
