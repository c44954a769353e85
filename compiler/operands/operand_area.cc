// The area table. The width columns are the operand access rules: a
// destination is never SXS, a constant or a counter control byte, and a
// clock byte only at width 1; among the counter and system fields a 2-byte
// operand starts only at CL or FL (and, as a source, at SXS); 4-byte operands
// exist only in the slave, M, H, X and absolute areas.
#include "compiler/operands/operand_area.h"

#include <iterator>

using A = OperandArea;

namespace {

constexpr bool W = true, R = false;  // writable bit / read only
constexpr bool P = true, N = false;  // pointer address / none

}  // namespace

// clang-format off
constexpr AreaRow kAreaRows[kAreaCount] = {
    // area            name    bit pointer dest    source  constant
    {A::kNone,         "",     R, N, kNoWidth, kNoWidth, false},
    {A::kSlave,        "0-31", W, P, kW124,    kW124,    false},
    {A::kM,            "M",    W, P, kW124,    kW124,    false},
    {A::kH,            "H",    W, P, kW124,    kW124,    false},
    {A::kX,            "X",    W, P, kW124,    kW124,    false},
    {A::kCounterCB,    "CB",   R, P, kNoWidth, kNoWidth, false},
    {A::kCounterCL,    "CL",   R, P, kW12,     kW12,     false},
    {A::kCounterCH,    "CH",   R, P, kW1,      kW1,      false},
    {A::kCounterFL,    "FL",   R, P, kW12,     kW12,     false},
    {A::kCounterFH,    "FH",   R, P, kW1,      kW1,      false},
    {A::kCounterIn,    "IN",   W, N, kNoWidth, kNoWidth, false},
    {A::kCounterOut,   "OUT",  R, N, kNoWidth, kNoWidth, false},
    {A::kCounterCkup,  "CKUP", W, N, kNoWidth, kNoWidth, false},
    {A::kCounterCkdw,  "CKDW", W, N, kNoWidth, kNoWidth, false},
    {A::kImpulseIn,    "IN",   W, N, kNoWidth, kNoWidth, false},
    {A::kImpulseOutu,  "OUTU", R, N, kNoWidth, kNoWidth, false},
    {A::kImpulseOutd,  "OUTD", R, N, kNoWidth, kNoWidth, false},
    {A::kPulse,        "T",    R, N, kNoWidth, kNoWidth, false},
    {A::kFlag0,        "F.0",  R, N, kNoWidth, kNoWidth, false},
    {A::kFlag1,        "F.1",  R, N, kNoWidth, kNoWidth, false},
    {A::kFlagP,        "F.P",  R, N, kNoWidth, kNoWidth, false},
    {A::kFlagLess,     "F.<",  W, N, kNoWidth, kNoWidth, false},
    {A::kFlagEqual,    "F.=",  W, N, kNoWidth, kNoWidth, false},
    {A::kFlagGreater,  "F.>",  W, N, kNoWidth, kNoWidth, false},
    {A::kFlagC,        "F.C",  W, N, kNoWidth, kNoWidth, false},
    {A::kFlagE,        "F.E",  W, N, kNoWidth, kNoWidth, false},
    {A::kClock,        "W",    R, P, kW1,      kW1,      false},
    {A::kClockAdjust,  "ADJ",  W, N, kNoWidth, kNoWidth, false},
    {A::kSxs,          "SXS",  R, P, kNoWidth, kW12,     false},
    {A::kAbsolute,     "A",    W, P, kW124,    kW124,    false},
    // A constant is a source of its own width and of every wider one.
    {A::kConstant,     "K",    R, N, kNoWidth, kNoWidth, true},
    {A::kConstant1,    "K1",   R, N, kNoWidth, kW124,    true},
    {A::kConstant2,    "K2",   R, N, kNoWidth, kW2 | kW4, true},
    {A::kConstant4,    "K4",   R, N, kNoWidth, kW4,      true},
};
// clang-format on

namespace {

constexpr bool RowsFollowTheEnum() {
  for (size_t i = 0; i < std::size(kAreaRows); ++i) {
    if (static_cast<size_t>(kAreaRows[i].Area) != i || kAreaRows[i].Name.empty() != (i == 0)) return false;
  }
  return true;
}
static_assert(RowsFollowTheEnum(), "one row per area, in the order of the enum");

}  // namespace

const AreaRow* FindAreaRow(std::string_view name) {
  for (const AreaRow& row : kAreaRows)
    if (row.Name == name) return &row;
  return nullptr;
}
