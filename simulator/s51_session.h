#pragma once
// One run of the 8051 simulator s51, behind the traps it sets:
// - it loads only files whose names end in lower-case ".hex" or ".ihx" and
//   silently loads nothing from any other: images are written here under
//   such names, other files are refused, and every load is checked against
//   the "N words read" it reports;
// - its memory is random at start: the session fills the ranges it is given
//   and always passes a fixed -R seed, so that whatever stays unfilled is
//   the same from run to run;
// - its answers interleave with the echo of its commands: results are read
//   between marker lines (expr of a number no command prints otherwise);
// - a run is stopped after a wall-time limit.
// s51 runs in batch mode from one command file, started without a shell.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace s51 {

inline constexpr const char* kPackage = "sdcc-ucsim";

struct Image {
  uint32_t address = 0;
  std::vector<uint8_t> bytes;
};

struct Fill {
  std::string space;  // "xram", "iram"
  uint32_t from = 0, to = 0;
  uint8_t value = 0;
};

struct Request {
  std::string program = "s51";       // the simulator, looked up on the search path
  std::vector<Image> images;         // written as Intel HEX and loaded in order
  std::vector<std::string> hexFiles;  // loaded after the images
  std::vector<Fill> fills;           // after loading, before any command
  uint32_t seed = 1;
  std::optional<uint16_t> interface;  // XRAM address of the simulator interface
  std::vector<std::string> commands;  // the run itself
  double timeLimitSeconds = 60;
  // For tests of the traps: load files whatever their names.
  bool allowAnyName = false;
};

struct Result {
  std::string error;          // the run could not be made (missing s51, a load failed, time limit)
  bool missing = false;       // s51 is not installed
  std::vector<std::string> lines;  // what s51 printed
  std::string interfaceOutput;     // bytes the program wrote through the interface
};

// Whether s51 loads a file of this name.
bool LoadableName(const std::string& path);

Result Run(const Request& request);

// The marker command for `number` and the line that answers it.
std::string MarkerCommand(uint32_t number);
// Index of the line that answers marker `number` at or after `from`; npos when none.
size_t FindMarker(const std::vector<std::string>& lines, uint32_t number, size_t from = 0);
// The last "Stop at 0x...:" line in [from, to): its PC, and the text after the colon.
struct Stop {
  bool found = false;
  uint32_t pc = 0;
  std::string reason;
};
Stop LastStop(const std::vector<std::string>& lines, size_t from, size_t to);

// Reads "statistic rom" lines in [from, to): fetch counts per address from `first`.
std::vector<uint32_t> FetchCounts(const std::vector<std::string>& lines, size_t from, size_t to, uint32_t first,
                                  uint32_t count);

}  // namespace s51
