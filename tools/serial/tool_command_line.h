#pragma once
// The command line shared by RUN, STOPPING and TIMESYNC: "/Pn" picks the port,
// "/B9600" or "/B38400" the baud rate. Words are split at blanks and TABs and
// upper-cased before they are looked at.
#include <optional>
#include <string>
#include <string_view>

#include "tools/serial/serial_link.h"

struct ToolDescription {
  const char* CommandLine;  // "RUN /Pn /Br", shown in the usage box
  const char* Banner;       // caption of the usage box
  bool AcceptsFileNames;    // words without a leading "/" are ignored
};

extern const ToolDescription kRunTool;
extern const ToolDescription kStoppingTool;
extern const ToolDescription kTimesyncTool;

struct ToolCommandLine {
  LinkSettings Settings;
  bool UsageError = false;
};

ToolCommandLine ParseToolCommandLine(std::string_view command_tail, const ToolDescription& tool);

// The text of the usage box, lines separated by "\r".
std::string UsageText(const ToolDescription& tool);

// The settings of the command line; on a usage error the usage box, with the
// tool's banner as caption, and nullopt.
std::optional<LinkSettings> ParseOrShowUsage(std::string_view command_tail, const ToolDescription& tool,
                                             const ToolServices& services);
