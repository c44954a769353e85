#pragma once
// The stimulus and test file of a run, one statement a line, in time order:
//
//   at 0ms START=1                 writes before the first scan at or after the time
//   at 300ms expect MOTOR=1        checks the value after that scan
//   every 1s PULSE=1 for 100ms     from 0 (or "from TIME") on, then back to 0
//   force MOTOR=0                  written before and after every scan
//   watch START MOTOR M.10:2       operands of the trace
//   end 5s                         the length of the run
//
// Times are whole numbers with ms, s, min or h; values decimal or 0x hex.
// Blank lines and lines that begin with # or ' are skipped; so is the rest
// of a line after " #" or " '".
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "simulator/program/operand_ref.h"

struct Assignment {
  OperandRef Operand;
  uint32_t Value = 0;
};

struct Stimulus {
  struct At {
    uint32_t Ms = 0;
    std::vector<Assignment> Set;
  };
  struct Expect {
    uint32_t Ms = 0;
    Assignment Want;
    int Line = 0;
  };
  struct Every {
    uint32_t PeriodMs = 0, ForMs = 0, FromMs = 0;
    std::vector<Assignment> Set;
    int Line = 0;
  };
  std::string File;
  std::vector<At> At_;
  std::vector<Expect> Expects;
  std::vector<Every> Every_;
  std::vector<Assignment> Forces;
  std::vector<OperandRef> Watch;
  uint32_t EndMs = 0;   // 0: not given
  uint32_t LastMs = 0;  // the latest time any line names
};

using OperandResolver = std::function<std::optional<OperandRef>(const std::string& text, std::string* error)>;

// Parses `text`; errors are "FILE:LINE: error: TEXT" lines in `errors`.
Stimulus ParseStimulus(const std::string& text, const std::string& file, const OperandResolver& resolve,
                       std::string* errors);

// "250ms", "1s", "2min", "1h" in milliseconds.
std::optional<uint32_t> ParseTime(const std::string& word);
// "NAME=VALUE" with a value that fits the operand.
std::optional<Assignment> ParseAssignment(const std::string& word, const OperandResolver& resolve,
                                          std::string* error);
