#pragma once
// The command line of `simulate`:
//
//   simulate [OPTION...] [/K32|/K64] [/E] [/X] [/Tnn] [/ZRV] PATH/NAME
//
// The slash options are those of `compile`, for the compile that the run
// makes; the GNU-style options are the run's own (see RunUsageText).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RunOptions {
  std::string compileTail;   // the slash options and the program, for the compile
  std::string program;       // PATH/NAME as given
  std::string stimulus;      // empty: NAME.SIM beside the program when it exists
  uint32_t scanMs = 10;
  uint32_t timeMs = 0;       // 0: from the stimulus
  std::vector<std::string> watch;
  std::vector<std::string> forces;  // NAME=VALUE
  bool everyScan = false;
  bool quiet = false;        // no trace table
  std::optional<std::string> csv, vcd, svg;  // set: write it; empty text: NAME.CSV/.VCD/.SVG
  bool strict = false;
  bool counterModel = false;
  std::vector<std::string> routineModels;  // sdas8051 sources
  bool coverage = false;
  bool step = false;         // one scan per line of input, in an s51 console
  uint32_t seed = 1;
  double timeLimitSeconds = 60;
  std::string s51 = "s51";
  std::string sdas8051 = "sdas8051", sdld = "sdld";
};

struct ParsedRunOptions {
  RunOptions options;
  std::string error;  // empty when the command line is valid
  bool help = false;
};

ParsedRunOptions ParseRunOptions(const std::vector<std::string>& args);
std::string RunUsageText();
