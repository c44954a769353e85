#pragma once
// A minimal program model for the operand tests: the operands ask a model
// only whether the fast pulse bits exist; everything else is inert.
#include <optional>
#include <string>
#include <vector>

#include "compiler/driver/code_model.h"
#include "compiler/driver/compilation.h"
#include "platform/file_system.h"

class OperandTestModel : public CodeModel {
 public:
  explicit OperandTestModel(bool fast_pulse_bits = false) : fast_(fast_pulse_bits) {}

  CompileOptions EffectiveOptions(const CompileOptions& given) const override { return given; }
  bool HasZrvInstructions() const override { return false; }
  bool HasFastPulseBits() const override { return fast_; }
  std::vector<uint8_t> CreateImage() const override { return {}; }
  uint32_t ObjectLimit() const override { return 0x10000; }
  uint32_t TextTopStart() const override { return 0x1FEF; }
  std::optional<uint32_t> Place(uint32_t at, size_t) const override { return at; }
  void EmitFlow(StatementCode&, FlowKind) const override {}
  void EmitEnd(StatementCode&) const override {}
  void PatchTarget(std::vector<uint8_t>&, uint32_t, uint32_t) const override {}
  uint16_t RoutineAddress(const FirmwareRoutine& r, const CompileOptions&) const override {
    return r.directAddress;
  }
  void FinishImage(Compilation&) const override {}
  std::string UsageStatistics(const Compilation&) const override { return {}; }
  bool PrintsMessageCount(const CompileOptions&) const override { return false; }

 private:
  bool fast_;
};

// A compile with the given /X setting over the test model.
struct OperandFixture {
  explicit OperandFixture(bool x_memory = false, bool fast_pulse_bits = false)
      : model(fast_pulse_bits), c(Options(x_memory), model, RealFileSystem()) {}

  static CompileOptions Options(bool x_memory) {
    CompileOptions o;
    o.XMemory = x_memory;
    return o;
  }

  OperandTestModel model;
  Compilation c;
};
