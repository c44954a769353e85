#include "compiler/driver/command_line.h"

#include <vector>

#include "compiler/driver/long_options.h"
#include "platform/command_words.h"

namespace {

// "/Tnn": nn must be all digits and lie in 1..80.
bool ReadTerminalLength(std::string_view digits, int& length) {
  if (digits.empty()) return false;
  int value = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return false;
    if (value <= 80) value = value * 10 + (ch - '0');  // stays out of range once past it
  }
  if (value < 1 || value > 80) return false;
  length = value;
  return true;
}

bool IsLogicOptionPrefix(std::string_view prefix) {
  for (const char* known : {"/K", "/E", "/X", "/T", "/Z", "/L"})
    if (prefix == known) return true;
  return false;
}

void NoteUsageError(ParsedCommandLine& parsed, const std::string& word, bool named) {
  if (!parsed.UsageError) parsed.UsageMessage = (named ? "bad option '" : "unknown option '") + word + "'";
  parsed.UsageError = true;
}

// Reads one option word; false for a usage error.
bool ReadOption(std::string_view word, CompileOptions& o) {
  std::string_view prefix = word.substr(0, 2);
  if (prefix == "/K") {
    if (word == "/K32") o.ProgramModel = 32;
    else if (word == "/K64") o.ProgramModel = 64;
    else if (word == "/K256") o.ProgramModel = 256;
    else return false;
  } else if (prefix == "/E") {
    o.EntryPointTable = true;
  } else if (prefix == "/X") {
    o.XMemory = true;
  } else if (prefix == "/T") {
    if (!ReadTerminalLength(word.substr(2), o.TerminalLength)) return false;
    o.Terminal = true;
  } else if (prefix == "/Z") {
    if (word != "/ZRV") return false;
    o.ZrvLogic = true;
  } else if (prefix == "/L") {
    o.ListingFile = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::string& command_tail, bool slash_paths) {
  return ParseCommandLine(command_tail, SplitCommandWords(command_tail), slash_paths);
}

ParsedCommandLine ParseCommandLine(const std::string& command_tail, const std::vector<std::string>& words,
                                   bool slash_paths) {
  ParsedCommandLine parsed;
  parsed.Options.CommandTail = command_tail;
  for (const std::string& word : words) {
    if (word.empty()) continue;
    if (IsLongOptionWord(word)) {
      if (!ReadLongOption(word, parsed.Options.Tool)) NoteUsageError(parsed, word, NamesLongOption(word));
      continue;
    }
    bool is_option = word[0] == '/' && !(slash_paths && word.find('/', 1) != std::string::npos);
    if (!is_option) {
      parsed.Options.ProgramName = word;
    } else if (!ReadOption(word, parsed.Options)) {
      NoteUsageError(parsed, word, IsLogicOptionPrefix(std::string_view(word).substr(0, 2)));
    }
  }
  return parsed;
}

std::string UsageText() {
  static const char* const kLines[] = {
      "Command line:",
      "COMPILE /Kb /E /X /Tnn /ZRV FileName",
      "",
      "Options:",
      "/Kb    b=32/64/256 select program Kbytes (default: 64)",
      "/E     enable Entry-point table for system instructions (default: disabled)",
      "/X     enable X memory (default: disabled)",
      "/Tnn   enable Terminal logic with nn=1-80 string length (default: disabled)",
      "/ZRV   enable ZRV logic with READ/WRITE instructions (default: disabled)",
  };
  std::string text;
  for (const char* line : kLines) {
    if (!text.empty()) text += '\r';
    text += line;
  }
  return text;
}

std::string ProgramFolder(std::string_view program_name, char separator) {
  const size_t first = separator == '/' ? 0 : 2;
  size_t last = program_name.rfind(separator);
  if (last == std::string_view::npos || last < first) return {};
  return std::string(program_name.substr(0, last + 1));
}
