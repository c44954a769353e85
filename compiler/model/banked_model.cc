// The 256-KB model. Code runs over linear addresses 0x2000..0x37FF7 in four
// banks of 0xE000 bytes; a statement never straddles a bank, every bank but
// the last ends in link code that far-jumps to the next one, and jumps, calls
// and returns go through the firmware's far routines with the target's bank
// in A and its offset in DPTR.
#include "compiler/model/banked_model.h"

#include <algorithm>

#include "compiler/code/statement_code.h"
#include "compiler/model/object_image.h"

namespace {

constexpr uint32_t kBankSize = 0xE000;
constexpr int kBankCount = 4;
constexpr uint32_t kImageSize = kBankSize * kBankCount;  // 229,376
constexpr uint32_t kCodeStart = 0x2000;
constexpr uint32_t kTailSize = 8;                      // link code or end mark
constexpr uint32_t kCodeEnd = kImageSize - kTailSize;  // 0x37FF8, first byte past the code
constexpr uint32_t kTextTopStart = 0x1FDF;
constexpr uint32_t kTextAreaSize = kTextTopStart + 1;  // 8,160 bytes below the header
constexpr uint32_t kHeader = 0x1FE0;
constexpr uint16_t kFarJump = 0x0080, kFarCall = 0x00A0, kFarReturn = 0x00C0;
static_assert(sizeof kEndMark == kTailSize, "the last bank ends in the end mark");

constexpr uint32_t BankStart(int bank) { return bank == 0 ? kCodeStart : bank * kBankSize; }
// The last address a statement of the bank may occupy.
constexpr uint32_t BankLastCode(int bank) { return (bank + 1) * kBankSize - kTailSize - 1; }

// The bank that code placed at `at` belongs to; `at` may be one past the
// bank's last code byte (a statement ended exactly there).
int BankOf(uint32_t at) { return std::min<int>(static_cast<int>(at / kBankSize), kBankCount - 1); }

void Put24(std::vector<uint8_t>& image, uint32_t at, uint32_t value) {
  image[at] = static_cast<uint8_t>(value);
  image[at + 1] = static_cast<uint8_t>(value >> 8);
  image[at + 2] = static_cast<uint8_t>(value >> 16);
}

class Banked : public CodeModel {
 public:
  CompileOptions EffectiveOptions(const CompileOptions& given) const override {
    CompileOptions o = given;
    o.EntryPointTable = true;  // the entry-point table is always there
    o.XMemory = true;          // X and absolute operands up to 0xFFFF always exist
    o.Terminal = false;        // no messages in this model
    o.TerminalLength = 0;
    o.ZrvLogic = false;
    return o;
  }
  bool HasZrvInstructions() const override { return false; }
  bool HasFastPulseBits() const override { return true; }

  std::vector<uint8_t> CreateImage() const override {
    // The code space starts as NOPs, so that execution running off the end
    // of a bank's code reaches the link code.
    std::vector<uint8_t> image(kImageSize, 0x00);
    std::fill(image.begin(), image.begin() + kCodeStart, 0xFF);
    for (int bank = 0; bank + 1 < kBankCount; ++bank) {
      StatementCode link;
      link.MovDptr(0x0000).MovAImmediate(static_cast<uint8_t>(bank + 1)).Ljmp(kFarJump);
      std::copy(link.bytes().begin(), link.bytes().end(), image.begin() + BankLastCode(bank) + 1);
    }
    PutEndMark(image, kCodeEnd);
    return image;
  }
  uint32_t CodeStart() const override { return kCodeStart; }
  uint32_t ObjectLimit() const override { return kCodeEnd; }
  uint32_t TextTopStart() const override { return kTextTopStart; }

  std::optional<uint32_t> Place(uint32_t at, size_t length) const override {
    if (length == 0) return at;
    int bank = BankOf(at);
    if (at + length - 1 <= BankLastCode(bank)) return at;
    if (bank + 1 >= kBankCount) return std::nullopt;
    uint32_t next = BankStart(bank + 1);
    if (next + length - 1 > BankLastCode(bank + 1)) return std::nullopt;
    return next;
  }

  // JNC over MOV DPTR,#offset; MOV A,#bank; LJMP/LCALL far routine.
  uint32_t EmitFlow(StatementCode& code, FlowKind kind) const override {
    code.Jnc(8);
    const auto target_at = static_cast<uint32_t>(code.size()) + 1;  // MOV DPTR's operand
    code.MovDptr(0x0000).MovAImmediate(0);
    if (kind == FlowKind::kGosub) code.Lcall(kFarCall);
    else code.Ljmp(kFarJump);
    return target_at;
  }
  void EmitEnd(StatementCode& code) const override { code.Ljmp(kFarReturn); }

  // The offset goes into MOV DPTR's operand at `position`, the bank into
  // MOV A's operand three bytes further on.
  void PatchTarget(std::vector<uint8_t>& image, uint32_t position, uint32_t target) const override {
    uint32_t bank = target / kBankSize;
    uint32_t offset = target - bank * kBankSize;
    image[position] = static_cast<uint8_t>(offset >> 8);
    image[position + 1] = static_cast<uint8_t>(offset & 0xFF);
    image[position + 3] = static_cast<uint8_t>(bank);
  }

  std::vector<FlowRoutine> FlowRoutines() const override {
    return {{kFarJump, "far jump"}, {kFarCall, "far call"}, {kFarReturn, "far return"}};
  }
  uint16_t RoutineAddress(const FirmwareRoutine& routine, const CompileOptions&) const override {
    return routine.Entry >= 0 ? routine.EntryAddress : routine.DirectAddress;
  }

  void FinishImage(std::vector<uint8_t>& image, const ProgramSummary& s) const override {
    image[kHeader] = kHeaderMark;
    image[kHeader + 1] = static_cast<uint8_t>(s.Marks.CounterCount);
    image[kHeader + 3] = static_cast<uint8_t>(s.Marks.ImpulseCount);
    image[kHeader + 5] = static_cast<uint8_t>(s.Marks.HighestSlave);
    uint32_t first_used = s.TextTop == kTextTopStart ? kHeader : s.TextTop + 1;
    Put24(image, kHeader + 8, first_used);
    Put24(image, kHeader + 11, s.CodeAddress - first_used);
    // Past the code nothing runs: this also drops the link code of banks
    // that the program does not reach.
    std::fill(image.begin() + s.CodeAddress, image.begin() + kCodeEnd, 0xFF);
  }

  std::string UsageStatistics(const ProgramSummary& s) const override {
    return UsagePercentage("TEXT BYTES USED...........", kTextTopStart - s.TextTop, kTextAreaSize) +
           UsagePercentage("OBJECT BYTES USED.........", s.CodeAddress - kCodeStart, kCodeEnd - kCodeStart);
  }
  bool PrintsMessageCount(const CompileOptions&) const override { return false; }

  // A bank the code runs through holds its link code too.
  std::vector<CodeRange> CodeRanges(uint32_t end) const override {
    std::vector<CodeRange> ranges;
    for (int bank = 0; bank < kBankCount && BankStart(bank) < end; ++bank) {
      const uint32_t from = BankStart(bank), to = std::min<uint32_t>(end, (bank + 1) * kBankSize);
      ranges.push_back({from, to, (static_cast<uint32_t>(bank) << 16) | (from - bank * kBankSize)});
    }
    if (ranges.empty()) ranges.push_back({kCodeStart, kCodeStart, kCodeStart});
    return ranges;
  }
};

}  // namespace

const CodeModel& BankedModel() {
  static const Banked model;
  return model;
}
