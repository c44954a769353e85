// A record stream read while the simulator writes it: whole records are
// decoded, and a record cut off is left for the next read.
#include "simulator/trace.h"

#include <gtest/gtest.h>

#include "simulator/stand_in.h"

namespace {

TEST(DecodeTrace, StopsBeforeARecordCutOff) {
  // A scan record, a value record, then a value record and a call record each cut short.
  const std::string scan = {static_cast<char>(standin::kScanRecord), 1, 1, 1};
  const std::string value = {static_cast<char>(standin::kValueRecord), 0, 7};
  const std::string whole = scan + value;
  for (const std::string& cut :
       {std::string(value, 0, 2), std::string(1, static_cast<char>(standin::kCallRecord))}) {
    const Trace trace = DecodeTrace(whole + cut, {0x9000}, 10, 100);
    EXPECT_EQ(trace.Decoded, whole.size());
    ASSERT_EQ(trace.Changes.size(), 1u);
    EXPECT_EQ(trace.Changes[0].Value, 7);
  }
  // Completed, the rest decodes on its own; an end record counts as decoded.
  const std::string end(1, static_cast<char>(standin::kEndRecord));
  const Trace rest = DecodeTrace(scan + value + end, {0x9000}, 10, 100);
  EXPECT_EQ(rest.Decoded, scan.size() + value.size() + 1);
  EXPECT_EQ(rest.End, Trace::End::kComplete);
}

}  // namespace
