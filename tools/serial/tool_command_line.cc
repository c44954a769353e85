#include "tools/serial/tool_command_line.h"

#include <cctype>
#include <vector>

const ToolDescription kRunTool = {"RUN /Pn /Br", "TAVROW32 - Run", true};
const ToolDescription kStoppingTool = {"STOPPING /Pn /Br", "TAVROW32 - Stop", true};
const ToolDescription kTimesyncTool = {"TIMESYNC /Pn /Br", "TAVROW32 - Timesync", false};

namespace {

std::vector<std::string> UpperCaseWords(std::string_view tail) {
  std::vector<std::string> words;
  std::string word;
  for (char c : tail) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// The leading decimal digits of `text`, 0 if none. Saturates far above the
// port range so that a long digit string stays out of range.
int LeadingNumber(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > 9999) value = 9999;
  }
  return value;
}

bool StartsWith(std::string_view word, std::string_view prefix) {
  return word.substr(0, prefix.size()) == prefix;
}

}  // namespace

ToolCommandLine ParseToolCommandLine(std::string_view command_tail, const ToolDescription& tool) {
  ToolCommandLine result;
  for (const std::string& word : UpperCaseWords(command_tail)) {
    std::string_view rest = word;
    if (StartsWith(rest, "/P")) {
      while (StartsWith(rest, "/P")) rest.remove_prefix(2);
      int port = LeadingNumber(rest);
      if (port < 1 || port > 8) result.UsageError = true;
      else result.Settings.PortNumber = static_cast<int16_t>(port);
    } else if (StartsWith(rest, "/B")) {
      if (word == "/B38400") result.Settings.BaudRate = 38400;
      else if (word != "/B9600") result.UsageError = true;
    } else if (!tool.AcceptsFileNames || StartsWith(rest, "/")) {
      result.UsageError = true;
    }
    // Any other word is a file name, which nothing uses.
  }
  return result;
}

std::string UsageText(const ToolDescription& tool) {
  return std::string("Command line:\r") + tool.CommandLine +
         "\r\rOptions:\r"
         "n=1-8 select serial port (default: 1)\r"
         "r=9600/38400 select baudrate (default: 9600)";
}

std::optional<LinkSettings> ParseOrShowUsage(std::string_view command_tail, const ToolDescription& tool,
                                             const ToolServices& services) {
  ToolCommandLine command = ParseToolCommandLine(command_tail, tool);
  if (!command.UsageError) return command.Settings;
  services.ShowMessage(tool.Banner, UsageText(tool));
  return std::nullopt;
}
