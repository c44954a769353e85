// Operand access fragments. Which areas an operation accepts is data: a
// destination is never SXS, a constant or a counter control byte; 2-byte
// fields start only at CL or FL (and SXS as a source); 4-byte operands exist
// only in the slave, M, H, X and absolute areas.
#include "compiler/operands/operand_access.h"

#include <optional>
#include <span>
#include <string_view>

#include "compiler/driver/compilation.h"
#include "compiler/operands/operand_parser.h"

namespace {

using AreaList = std::span<const std::string_view>;

constexpr std::string_view kDest1[] = {"0-31", "M", "H", "X", "FL", "FH", "CL", "CH", "W", "A"};
constexpr std::string_view kDest2[] = {"0-31", "M", "H", "X", "FL", "CL", "A"};
constexpr std::string_view kDest4[] = {"0-31", "M", "H", "X", "A"};
constexpr std::string_view kSource1[] = {"K1", "0-31", "M", "H", "X", "FL", "FH", "CL", "CH", "SXS", "W", "A"};
constexpr std::string_view kSource2[] = {"K1", "K2", "0-31", "M", "H", "X", "FL", "CL", "SXS", "A"};
constexpr std::string_view kSource4[] = {"K1", "K2", "K4", "0-31", "M", "H", "X", "A"};
constexpr std::string_view kAddressable[] = {"0-31", "M", "H", "X", "FL", "FH", "CL", "CH", "W", "A"};

enum class Access { kPoint, kLoad };

struct AccessRule {
  Access access;
  int width;
  AreaList areas;
};

constexpr AccessRule kAccessRules[] = {
    {Access::kPoint, 1, kDest1},   {Access::kPoint, 2, kDest2},   {Access::kPoint, 4, kDest4},
    {Access::kLoad, 1, kSource1},  {Access::kLoad, 2, kSource2},  {Access::kLoad, 4, kSource4},
};

AreaList AreasFor(Access access, int width) {
  for (const AccessRule& rule : kAccessRules) {
    if (rule.access == access && rule.width == width) return rule.areas;
  }
  return {};
}

bool Contains(AreaList areas, std::string_view area) {
  for (std::string_view a : areas) {
    if (a == area) return true;
  }
  return false;
}

bool IsConstant(const OperandInfo& operand) { return !operand.Area.empty() && operand.Area[0] == 'K'; }

// The byte operand `text` if its area is in `areas`; otherwise the statement
// is marked as having a bad operand.
std::optional<OperandInfo> AcceptedOperand(Compilation& c, std::string_view text, AreaList areas) {
  const OperandInfo operand = ByteOperand(c, text);
  if (!operand.IsByte || !Contains(areas, operand.Area)) {
    c.stmt.OperandError = true;
    return std::nullopt;
  }
  return operand;
}

}  // namespace

void EmitPointer(const OperandInfo& operand, StatementCode& out) {
  out.MovDptr(static_cast<uint16_t>(operand.Address));
  if (!operand.Indirect) return;
  // The two bytes at a hold the real address, low byte first.
  out.MovxAFromDptr()
      .MovDirectA(cpu8051::kB)
      .IncDptr()
      .MovxAFromDptr()
      .MovDirectA(cpu8051::kDph)
      .MovDirectDirect(cpu8051::kDpl, cpu8051::kB);
}

bool PointToOperand(Compilation& c, std::string_view text, int width, StatementCode& out) {
  auto operand = AcceptedOperand(c, text, AreasFor(Access::kPoint, width));
  if (!operand) return false;
  EmitPointer(*operand, out);
  return true;
}

bool LoadOperand(Compilation& c, std::string_view text, int width, uint8_t work, StatementCode& out) {
  auto operand = AcceptedOperand(c, text, AreasFor(Access::kLoad, width));
  if (!operand) return false;
  if (IsConstant(*operand)) {
    // Bytes past a narrower constant's own width are 0.
    for (int i = 0; i < width; ++i) {
      out.MovDirectImmediate(static_cast<uint8_t>(work + i), operand->ConstBytes[i]);
    }
    return true;
  }
  EmitPointer(*operand, out);
  out.MovxAFromDptr().MovDirectA(work);
  for (int i = 1; i < width; ++i) {
    out.IncDptr().MovxAFromDptr().MovDirectA(static_cast<uint8_t>(work + i));
  }
  return true;
}

bool LoadOperandAddress(Compilation& c, std::string_view text, StatementCode& out) {
  auto operand = AcceptedOperand(c, text, kAddressable);
  if (!operand) return false;
  if (!operand->Indirect) {
    out.MovDirectImmediate(kWork1 + 1, operand->AddrHi).MovDirectImmediate(kWork1, operand->AddrLo);
    return true;
  }
  // The address meant is the pointer stored at the operand.
  out.MovDptr(static_cast<uint16_t>(operand->Address))
      .MovxAFromDptr()
      .MovDirectA(kWork1)
      .IncDptr()
      .MovxAFromDptr()
      .MovDirectA(kWork1 + 1);
  return true;
}

void FetchBitByte(Compilation& c, const OperandInfo& bit, StatementCode& out) {
  if (bit.Address == c.state.CachedAddress) return;
  out.MovDptr(static_cast<uint16_t>(bit.Address)).MovxAFromDptr();
  c.state.CachedAddress = bit.Address;
}
