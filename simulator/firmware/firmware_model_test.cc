// Which routines the firmware model carries out, and that its code is whole
// wherever it is placed. What the routines compute is checked in s51
// against Python's integers (tests/sim/firmware_model_oracle.py).
#include "simulator/firmware/firmware_model.h"

#include <gtest/gtest.h>

#include "compiler/code/firmware_routines.h"
#include "simulator/firmware/code_builder.h"

namespace {

TEST(FirmwareModel, ModelsEveryDataRoutineAndRecordsTheOthers) {
  const std::vector<std::string_view> recorded = {"RESWD", "IOREFR", "SFR",    "READ1", "READ2",
                                                  "READ4", "WRITE1", "WRITE2", "WRITE4"};
  for (const FirmwareRoutine& r : kFirmwareRoutines) {
    const bool is_recorded = std::find(recorded.begin(), recorded.end(), r.Instruction) != recorded.end();
    EXPECT_EQ(firmware_model::Models(r.Instruction), !is_recorded) << r.Instruction;
  }
  EXPECT_FALSE(firmware_model::Models("MOV3"));
}

TEST(FirmwareModel, EveryModelledRoutineHasABodyAtEitherPlace) {
  for (const uint16_t origin : {0x0300, 0x10B0}) {
    CodeBuilder b(origin);
    firmware_model::EmitBodies(b);
    std::string error;
    ASSERT_TRUE(b.Finish(&error)) << error;
    for (const FirmwareRoutine& r : kFirmwareRoutines) {
      if (!firmware_model::Models(r.Instruction)) continue;
      const uint16_t body = b.AddressOf(firmware_model::BodyLabel(r.Instruction));
      EXPECT_TRUE(body >= origin && body < b.Here()) << r.Instruction;
    }
    // It fits behind the entry table, before the first READ routine.
    EXPECT_LT(b.bytes().size(), 0x1DAEu - 0x10B0u);
  }
}

}  // namespace
