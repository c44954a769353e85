#pragma once
// The areas an operand can name. Every area is one row of a table that says
// what the area's operands may do: whether a bit instruction may write its
// bits, whether a pointer may hold its address, and at which widths it is a
// destination or a source. Code asks the row; no area is known by its name.
#include <cstddef>
#include <cstdint>
#include <string_view>

enum class OperandArea : uint8_t {
  kNone,   // nothing matched
  kSlave,  // r.n, r.n.b
  kM,
  kH,
  kX,
  kCounterCB,
  kCounterCL,
  kCounterCH,
  kCounterFL,
  kCounterFH,
  kCounterIn,
  kCounterOut,
  kCounterCkup,
  kCounterCkdw,
  kImpulseIn,
  kImpulseOutu,
  kImpulseOutd,
  kPulse,  // T.50 ... T.2000
  kFlag0,
  kFlag1,
  kFlagP,
  kFlagLess,
  kFlagEqual,
  kFlagGreater,
  kFlagC,
  kFlagE,
  kClock,        // W.SEC ... W.YEAR
  kClockAdjust,  // W.CB.ADJ
  kSxs,
  kAbsolute,  // A.hhhhH
  kConstant,  // K. in a declaration: checked, width not yet settled
  kConstant1,
  kConstant2,
  kConstant4,
};

// Operand widths as a set: a width w of 1, 2 or 4 is the bit w.
using Widths = uint8_t;
inline constexpr Widths kNoWidth = 0, kW1 = 1, kW2 = 2, kW4 = 4;
inline constexpr Widths kW12 = kW1 | kW2, kW124 = kW1 | kW2 | kW4;

struct AreaRow {
  OperandArea Area;
  std::string_view Name;  // the area code as the language's manual names it
  bool WritableBit;       // bits the program may write (the others are the firmware's)
  bool PointerAddress;    // a pointer may hold its address (MOVADD)
  Widths Destination;     // widths at which DPTR may point at it to write
  Widths Source;          // widths at which it may be loaded
  bool Constant;          // a K. operand: ConstBytes, no address
};

// The table. Invariant: one row per area, in the order of the enum (the
// build checks it), so that a row is found by its index.
inline constexpr size_t kAreaCount = static_cast<size_t>(OperandArea::kConstant4) + 1;
extern const AreaRow kAreaRows[kAreaCount];

// The row of `area`.
inline const AreaRow& RowOf(OperandArea area) { return kAreaRows[static_cast<size_t>(area)]; }

// The first row named `name` (as OperandUse records it); null when none.
const AreaRow* FindAreaRow(std::string_view name);

// True when `width` is 1, 2 or 4 and in `widths`.
constexpr bool HasWidth(Widths widths, int width) {
  return (width == 1 || width == 2 || width == 4) && (widths & width) != 0;
}
