#include "compiler/driver/long_options.h"

#include "compiler/driver/build_version.h"
#include "compiler/driver/command_line.h"

namespace {

enum class Form {
  kFlag,      // the word alone
  kValue,     // the word and "=VALUE", VALUE one of `Values`
  kOptional,  // the word alone (the first of `Values`) or with "=VALUE"
  kSuffix,    // the word's beginning, the rest being the value
};

struct LongOption {
  const char* Name;
  Form Shape;
  const char* Values;  // "a|b": the values taken, '|' between them
  const char* Shown;   // as --help shows it
  const char* Help;
  bool (*Apply)(std::string_view value, ToolOptions& tool);
};

bool SetWarning(std::string_view name, ToolOptions& tool, bool on) {
  const WarningRow* row = FindWarning(name);
  if (!row) return false;
  if (on) tool.Warnings.Add(row->Id);
  else tool.Warnings.Remove(row->Id);
  return true;
}

// Exact words before the -W prefixes that they would also match.
constexpr LongOption kOptions[] = {
    {"--help", Form::kFlag, "", "--help", "show this list of options and end",
     [](std::string_view, ToolOptions& t) { return t.Help = true; }},
    {"--version", Form::kFlag, "", "--version", "show the compiler's banner and build version and end",
     [](std::string_view, ToolOptions& t) { return t.Version = true; }},
    {"--check", Form::kFlag, "", "--check",
     "compile and report on stderr only: no window, no box, no file written (exit 0, 3 or 4)",
     [](std::string_view, ToolOptions& t) { return t.Check = true; }},
    {"--diagnostics-format", Form::kValue, "text|sarif", "--diagnostics-format=text|sarif",
     "errors and warnings on stderr as FILE:LINE:COL lines (text) or as one SARIF 2.1.0 log",
     [](std::string_view v, ToolOptions& t) {
       t.Format = v == "sarif" ? DiagnosticsFormat::kSarif : DiagnosticsFormat::kText;
       return true;
     }},
    {"--hex", Form::kOptional, "image|code", "--hex[=image|code]",
     "also write NAME.HEX, Intel HEX of the whole image or of the compiled code only",
     [](std::string_view v, ToolOptions& t) {
       t.Hex = v == "code" ? HexVariant::kCode : HexVariant::kImage;
       return true;
     }},
    {"--xref", Form::kOptional, "text|json", "--xref[=json]",
     "also write the cross-reference NAME.XRF (text) or NAME.XRF.JSON",
     [](std::string_view v, ToolOptions& t) {
       t.Xref = v == "json" ? XrefFormat::kJson : XrefFormat::kText;
       return true;
     }},
    {"--asm", Form::kFlag, "", "--asm", "also write NAME.ASL, the listing with the 8051 code of each line",
     [](std::string_view, ToolOptions& t) { return t.Asm = true; }},
    {"-w", Form::kFlag, "", "-w", "show no warning at all",
     [](std::string_view, ToolOptions& t) { return t.NoWarnings = true; }},
    {"-Werror", Form::kFlag, "", "-Werror", "make every warning an error of the compile",
     [](std::string_view, ToolOptions& t) { return t.WarningsAsErrors = true; }},
    {"-Wno-", Form::kSuffix, "", "-Wno-<name>", "switch the warning <name> off",
     [](std::string_view v, ToolOptions& t) { return SetWarning(v, t, false); }},
    {"-W", Form::kSuffix, "", "-W<name>", "switch the warning <name> on (every warning is on by default)",
     [](std::string_view v, ToolOptions& t) { return SetWarning(v, t, true); }},
};

bool TakesValue(const LongOption& option, std::string_view value) {
  std::string_view values = option.Values;
  while (true) {
    const size_t bar = values.find('|');
    if (values.substr(0, bar) == value) return true;
    if (bar == std::string_view::npos) return false;
    values.remove_prefix(bar + 1);
  }
}

// The value `word` gives `option`; false when the word is not this option
// or not a valid form of it.
bool Match(const LongOption& option, std::string_view word, std::string_view& value, bool& matched) {
  const std::string_view name = option.Name;
  matched = false;
  if (option.Shape == Form::kSuffix) {
    if (!word.starts_with(name)) return false;
    matched = true;
    value = word.substr(name.size());
    return true;
  }
  if (word == name) {
    matched = true;
    if (option.Shape == Form::kValue) return false;  // the value is missing
    value = std::string_view(option.Values).substr(0, std::string_view(option.Values).find('|'));
    return true;
  }
  if (!word.starts_with(name) || word.size() == name.size() || word[name.size()] != '=') return false;
  matched = true;
  value = word.substr(name.size() + 1);
  return option.Shape != Form::kFlag && TakesValue(option, value);
}

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  else text += "  ";
  return text;
}

}  // namespace

bool IsLongOptionWord(std::string_view word) {
  return word.starts_with("--") || word.starts_with("-W") || word == "-w";
}

bool ReadLongOption(std::string_view word, ToolOptions& tool) {
  for (const LongOption& option : kOptions) {
    std::string_view value;
    bool matched = false;
    const bool valid = Match(option, word, value, matched);
    if (matched) return valid && option.Apply(value, tool);
  }
  return false;
}

bool NamesLongOption(std::string_view word) {
  for (const LongOption& option : kOptions) {
    std::string_view value;
    bool matched = false;
    Match(option, word, value, matched);
    if (matched) return option.Shape != Form::kSuffix;
  }
  return false;
}

std::string HelpText() {
  constexpr size_t kColumn = 34;
  std::string text = "Usage: compile [OPTION...] FileName";
  text += "\r\rOptions of the logic (compared as written, in capitals):";
  // The logic's own options are those of the usage box, and the listing.
  const std::string usage = UsageText() + "\r/L     write the listing file FileName.LST (default: disabled)";
  size_t start = 0;
  while (start < usage.size()) {
    size_t end = usage.find('\r', start);
    if (end == std::string::npos) end = usage.size();
    const std::string_view line = std::string_view(usage).substr(start, end - start);
    if (line.starts_with("/")) text += "\r  " + std::string(line);
    start = end + 1;
  }
  text += "\r\rOptions for editors, CI and debugging (anywhere on the line):";
  for (const LongOption& option : kOptions) text += "\r  " + Padded(option.Shown, kColumn) + option.Help;
  text += "\r\rWarnings (-W<name>, -Wno-<name>; the name is also the SARIF rule id):";
  for (const WarningRow& row : WarningRows()) text += "\r  " + Padded(row.Name, kColumn) + row.Summary;
  return text;
}

std::string VersionText() { return std::string(kCompilerBanner) + "\rbuild " + BuildVersion(); }
