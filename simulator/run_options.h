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
  std::string CompileTail;  // the slash options and the program, for the compile
  std::string Program;      // PATH/NAME as given
  std::string Stimulus;     // empty: NAME.SIM beside the program when it exists
  uint32_t ScanMs = 10;
  uint32_t TimeMs = 0;  // 0: from the stimulus
  std::vector<std::string> Watch;
  std::vector<std::string> Forces;  // NAME=VALUE
  bool EveryScan = false;
  bool Quiet = false;                        // no trace table
  std::optional<std::string> Csv, Vcd, Svg;  // set: write it; empty text: NAME.CSV/.VCD/.SVG
  bool Strict = false;
  bool CounterModel = false;
  bool FirmwareModel = false;  // the built-in routine model and system flags (implies CounterModel)
  std::vector<std::string> RoutineModels;  // sdas8051 sources
  bool Coverage = false;
  bool Step = false;  // one scan per line of input, in an s51 console
  std::string Logic;  // a virtual logic on a pseudo-terminal linked here
  uint32_t Seed = 1;
  double TimeLimitSeconds = 60;
  std::string S51 = "s51";
  std::string Sdas8051 = "sdas8051", Sdld = "sdld";
};

struct ParsedRunOptions {
  RunOptions Options;
  std::string Error;  // empty when the command line is valid
  bool Help = false;
};

ParsedRunOptions ParseRunOptions(const std::vector<std::string>& args);
std::string RunUsageText();
