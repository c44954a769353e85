// The stand-in built without a simulator: the plans it refuses, and where
// its code sends each scan and each routine address.
#include "simulator/stand_in/stand_in.h"

#include <gtest/gtest.h>

#include <span>

#include "compiler/cpu8051/decoder.h"
#include "compiler/cpu8051/opcode_table.h"

namespace {

constexpr uint8_t kLcall = cpu8051::OpcodeOf("LCALL {l1}");
constexpr uint8_t kLjmp = cpu8051::OpcodeOf("LJMP {l1}");

uint16_t Target(const std::vector<uint8_t>& code, uint16_t at) {
  return static_cast<uint16_t>(code[at + 1] << 8 | code[at + 2]);
}

// Whether the stand-in's own code, decoded from `from`, calls `target`.
bool Calls(const std::vector<uint8_t>& code, uint16_t from, uint16_t to, uint16_t target) {
  for (uint16_t at = from; at < to && at < code.size();) {
    const cpu8051::DecodedInstruction d = cpu8051::Decode(std::span<const uint8_t>(code).subspan(at), at);
    if (d.Length == 0) return false;
    if (code[at] == kLcall && Target(code, at) == target) return true;
    at = static_cast<uint16_t>(at + d.Length);
  }
  return false;
}

TEST(StandIn, PlansItRefuses) {
  const struct {
    const char* Name;
    standin::Plan Plan;
    const char* Error;
  } cases[] = {
      {"no scans",
       [] {
         standin::Plan p;
         p.Scans = 0;
         return p;
       }(),
       "a run has 1 to 16777215 scans"},
      {"too many scans",
       [] {
         standin::Plan p;
         p.Scans = standin::kMaxScans + 1;
         return p;
       }(),
       "a run has 1 to 16777215 scans"},
      {"too many watched bytes",
       [] {
         standin::Plan p;
         p.Watched.assign(standin::kMaxWatched + 1, 0x9000);
         return p;
       }(),
       "at most 255 watched bytes"},
      {"stubs closer than a call",
       [] {
         standin::Plan p;
         p.Stubs = {0x1000, 0x1001};
         return p;
       }(),
       "routine stubs overlap at 4097"},
  };
  for (const auto& c : cases) EXPECT_EQ(standin::Build(c.Plan).Error, c.Error) << c.Name;
}

TEST(StandIn, EachScanCallsTheProgramAndEachStubTheRecorder) {
  for (const uint16_t start : {0x2000, 0x3000}) {
    standin::Plan plan;
    plan.Scans = 10;
    plan.ProgramStart = start;
    plan.Stubs = {0x1000, 0x1003, 0x1100};
    plan.TableAddress = 0x2100;
    const standin::Image image = standin::Build(plan);
    ASSERT_EQ(image.Error, "");
    EXPECT_TRUE(Calls(image.Code, standin::kCodeStart, standin::kCodeLimit, start)) << start;
    // Every stub is one LCALL, of the same recorder.
    for (uint16_t stub : plan.Stubs) {
      ASSERT_GT(image.Code.size(), stub + 2u);
      EXPECT_EQ(image.Code[stub], kLcall) << stub;
      EXPECT_EQ(Target(image.Code, stub), Target(image.Code, plan.Stubs[0])) << stub;
    }
    EXPECT_EQ(image.Code[0], kLjmp);
    EXPECT_GT(image.ScanEnd, standin::kCodeStart);
    EXPECT_FALSE(image.Halts.empty());
  }
}

TEST(StandIn, OnlyAStrictRunWaitsAfterTheFirstCall) {
  standin::Plan plan;
  plan.Scans = 10;
  plan.ProgramStart = 0x2000;
  const size_t halts = standin::Build(plan).Halts.size();
  plan.Strict = true;
  EXPECT_EQ(standin::Build(plan).Halts.size(), halts + 1);
}

}  // namespace
