#pragma once
// What a compile tells those who follow it: each statement as the loop
// concluded it, handed to one observer. Warnings, the cross-reference, the
// simulator and editors read only this record.
#include <cstdint>
#include <span>
#include <string_view>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/source/statement_scan.h"
#include "compiler/state/statement_effects.h"

struct InstructionRow;

// One statement (a line with words), placed or failed. Views and the
// record are valid only during the call.
struct PlacedStatement {
  PlaceView At;           // file as reports name it, line, column of the first word
  std::string_view Line;  // as read, without its line end
  const StatementWords& Words;
  // The instruction table's row (its traits say what the instruction is);
  // null for a user instruction, a declaration, a message, a text or a
  // remark.
  const InstructionRow* Row = nullptr;
  uint32_t Address = 0;             // of its code; the next free address when it has none
  std::span<const uint8_t> Code;    // its bytes as placed; empty: no code (a remark, a declaration, an error)
  const StatementEffects& Effects;  // Failure() set for a statement with an error

  uint32_t Length() const { return static_cast<uint32_t>(Code.size()); }
  bool Failed() const { return Effects.Failed(); }
};

// Receives every statement of a compile in source order, the failed ones
// too, after its effects are committed (remarks and blank lines are no
// statements); Finished once the source has ended, its errors reported.
class StatementObserver {
 public:
  virtual ~StatementObserver() = default;
  virtual void Placed(const PlacedStatement& statement) = 0;
  virtual void Finished() {}
};
