#include "compiler/model/flat_model.h"

#include <algorithm>

#include "compiler/code/statement_code.h"
#include "compiler/model/object_image.h"

namespace {

constexpr uint32_t kCodeStart = 0x2000;
constexpr uint32_t kTextTopStart = 0x1FEF;
constexpr uint32_t kTextAreaSize = 8176;
constexpr uint32_t kHeader = 0x1FF0;

class Flat : public CodeModel {
 public:
  explicit Flat(uint32_t image_size) : Size(image_size), Limit(image_size - sizeof kEndMark) {}

  CompileOptions EffectiveOptions(const CompileOptions& given) const override { return given; }
  bool HasZrvInstructions() const override { return true; }
  bool HasFastPulseBits() const override { return false; }

  std::vector<uint8_t> CreateImage() const override {
    std::vector<uint8_t> image(Size, 0xFF);
    PutEndMark(image, Limit);
    return image;
  }
  uint32_t CodeStart() const override { return kCodeStart; }
  uint32_t ObjectLimit() const override { return Limit; }
  uint32_t TextTopStart() const override { return kTextTopStart; }

  std::optional<uint32_t> Place(uint32_t at, size_t length) const override {
    if (at > Limit || length > Limit - at) return std::nullopt;
    return at;
  }

  // JNC over LJMP/LCALL: taken only when the rung result is true.
  uint32_t EmitFlow(StatementCode& code, FlowKind kind) const override {
    code.Jnc(3);
    const auto target_at = static_cast<uint32_t>(code.size()) + 1;  // past the opcode
    if (kind == FlowKind::kGosub) code.Lcall(0x0000);
    else code.Ljmp(0x0000);
    return target_at;
  }
  void EmitEnd(StatementCode& code) const override { code.Ret(); }

  void PatchTarget(std::vector<uint8_t>& image, uint32_t position, uint32_t target) const override {
    if (position + 1 >= image.size()) return;
    image[position] = static_cast<uint8_t>(target >> 8);
    image[position + 1] = static_cast<uint8_t>(target & 0xFF);
  }

  std::vector<FlowRoutine> FlowRoutines() const override { return {}; }
  uint16_t RoutineAddress(const FirmwareRoutine& routine, const CompileOptions& options) const override {
    return options.EntryPointTable && routine.Entry >= 0 ? routine.EntryAddress : routine.DirectAddress;
  }

  void FinishImage(std::vector<uint8_t>& image, const ProgramSummary& s) const override {
    image[kHeader] = kHeaderMark;
    image[kHeader + 1] = static_cast<uint8_t>(s.Marks.CounterCount);
    image[kHeader + 2] = static_cast<uint8_t>(s.Marks.ImpulseCount);
    image[kHeader + 3] = static_cast<uint8_t>(s.Marks.HighestSlave);
    if (s.MessageTable) {
      const uint32_t table = *s.MessageTable;
      image[kHeader + 4] = static_cast<uint8_t>(table & 0xFF);
      image[kHeader + 5] = static_cast<uint8_t>(table >> 8);
    }
    image[kHeader + 6] = static_cast<uint8_t>((kTextTopStart - s.TextTop) / 256 + 1);
    image[kHeader + 7] = static_cast<uint8_t>((s.CodeAddress - kCodeStart) / 256 + 1);
    PutEndMark(image, Limit);
  }

  std::string UsageStatistics(const ProgramSummary& s) const override {
    return UsagePercentage("TEXT BYTES USED...........", kTextTopStart - s.TextTop, kTextAreaSize) +
           UsagePercentage("TOTAL OBJECT BYTES USED...", s.CodeAddress - kCodeStart, Limit - kCodeStart);
  }
  bool PrintsMessageCount(const CompileOptions& options) const override { return options.Terminal; }
  std::vector<CodeRange> CodeRanges(uint32_t end) const override { return {{kCodeStart, end, kCodeStart}}; }

 private:
  uint32_t Size;
  uint32_t Limit;
};

}  // namespace

const CodeModel& FlatModel(int kilobytes) {
  static const Flat k32(0x8000), k64(0x10000);
  return kilobytes == 32 ? k32 : k64;
}
