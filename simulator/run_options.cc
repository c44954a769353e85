#include "simulator/run_options.h"

#include <cstdlib>

#include "simulator/stimulus/stimulus.h"

namespace {

// One row per option: its name, whether it takes a value (required,
// optional or none), and what it does with it.
enum class Value { kNone, kRequired, kOptional };
struct OptionRow {
  const char* Name;
  Value Value_;
  const char* Help;
  bool (*Apply)(RunOptions&, const std::string&, std::string* error);
};

bool Number(const std::string& text, uint32_t low, uint32_t high, uint32_t* out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
    return false;
  const unsigned long v = std::strtoul(text.c_str(), nullptr, 10);
  if (v < low || v > high) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

std::vector<std::string> CommaList(const std::string& text) {
  std::vector<std::string> items;
  size_t from = 0;
  while (from <= text.size()) {
    size_t to = text.find(',', from);
    if (to == std::string::npos) to = text.size();
    if (to > from) items.push_back(text.substr(from, to - from));
    from = to + 1;
  }
  return items;
}

const OptionRow kOptions[] = {
    {"stimulus", Value::kRequired, "FILE  stimulus and test file (default NAME.SIM when it exists)",
     [](RunOptions& o, const std::string& v, std::string*) {
       o.Stimulus = v;
       return true;
     }},
    {"scan", Value::kRequired, "MS  scan time in milliseconds (default 10)",
     [](RunOptions& o, const std::string& v, std::string* e) {
       if (Number(v, 1, 60000, &o.ScanMs)) return true;
       *e = "--scan takes 1 to 60000 (milliseconds)";
       return false;
     }},
    {"time", Value::kRequired, "TIME  length of the run (e.g. 5s; default: the stimulus's last time)",
     [](RunOptions& o, const std::string& v, std::string* e) {
       std::optional<uint32_t> ms = ParseTime(v);
       if (ms && *ms > 0) {
         o.TimeMs = *ms;
         return true;
       }
       *e = "--time takes a time such as 500ms, 5s or 1h";
       return false;
     }},
    {"watch", Value::kRequired, "NAME,...  operands of the trace (default: the program's operand labels)",
     [](RunOptions& o, const std::string& v, std::string*) {
       for (const std::string& name : CommaList(v)) o.Watch.push_back(name);
       return true;
     }},
    {"force", Value::kRequired, "NAME=VALUE  hold an operand against the program",
     [](RunOptions& o, const std::string& v, std::string*) {
       o.Forces.push_back(v);
       return true;
     }},
    {"every-scan", Value::kNone, "  a trace row after every scan, not only on change",
     [](RunOptions& o, const std::string&, std::string*) {
       o.EveryScan = true;
       return true;
     }},
    {"quiet", Value::kNone, "  no trace table on standard output",
     [](RunOptions& o, const std::string&, std::string*) {
       o.Quiet = true;
       return true;
     }},
    {"csv", Value::kOptional, "[=FILE]  the trace as CSV (default NAME.CSV)",
     [](RunOptions& o, const std::string& v, std::string*) {
       o.Csv = v;
       return true;
     }},
    {"vcd", Value::kOptional, "[=FILE]  the trace as VCD for waveform viewers (default NAME.VCD)",
     [](RunOptions& o, const std::string& v, std::string*) {
       o.Vcd = v;
       return true;
     }},
    {"svg", Value::kOptional, "[=FILE]  the trace as an SVG timing diagram (default NAME.SVG)",
     [](RunOptions& o, const std::string& v, std::string*) {
       o.Svg = v;
       return true;
     }},
    {"strict", Value::kNone, "  stop at the first call of a firmware routine that no model covers",
     [](RunOptions& o, const std::string&, std::string*) {
       o.Strict = true;
       return true;
     }},
    {"model", Value::kRequired,
     "counters|firmware  the built-in counter model; firmware: also the built-in routine model and system "
     "flags (assumptions, not the logic's firmware)",
     [](RunOptions& o, const std::string& v, std::string* e) {
       if (v == "counters" || v == "firmware") {
         o.CounterModel = true;
         o.FirmwareModel |= v == "firmware";
         return true;
       }
       *e = "--model takes counters or firmware";
       return false;
     }},
    {"routines", Value::kRequired, "FILE.asm  routine models in sdas8051 assembly",
     [](RunOptions& o, const std::string& v, std::string*) {
       o.RoutineModels.push_back(v);
       return true;
     }},
    {"coverage", Value::kNone, "  list statements never executed and rungs never true",
     [](RunOptions& o, const std::string&, std::string*) {
       o.Coverage = true;
       return true;
     }},
    {"step", Value::kNone, "  interactive: one scan per Enter (q quits), showing the watched operands",
     [](RunOptions& o, const std::string&, std::string*) {
       o.Step = true;
       return true;
     }},
    {"logic", Value::kRequired,
     "PATH  a virtual logic in real time on a pseudo-terminal linked at PATH, for RUN, STOPPING and TIMESYNC",
     [](RunOptions& o, const std::string& v, std::string*) {
       o.Logic = v;
       return true;
     }},
    {"seed", Value::kRequired, "N  seed of the simulator's memory (default 1)",
     [](RunOptions& o, const std::string& v, std::string* e) {
       if (Number(v, 0, 999999999, &o.Seed)) return true;
       *e = "--seed takes a number";
       return false;
     }},
    {"time-limit", Value::kRequired, "SECONDS  wall time allowed to the simulator (default 60)",
     [](RunOptions& o, const std::string& v, std::string* e) {
       uint32_t s = 0;
       if (Number(v, 1, 86400, &s)) {
         o.TimeLimitSeconds = s;
         return true;
       }
       *e = "--time-limit takes 1 to 86400 (seconds)";
       return false;
     }},
    {"s51", Value::kRequired, "PATH  the 8051 simulator (default s51 on the search path)",
     [](RunOptions& o, const std::string& v, std::string*) {
       o.S51 = v;
       return true;
     }},
};

}  // namespace

std::string RunUsageText() {
  std::string text = "Use: simulate [OPTION...] [/K32|/K64|/K256] [/E] [/X] [/Tnn] [/ZRV] PATH/NAME\n";
  text += "Compiles NAME.PRG as compile does and runs it scan by scan in the 8051 simulator s51.\n";
  for (const OptionRow& row : kOptions) {
    text += std::string("  --") + row.Name + (row.Value_ == Value::kRequired ? "=" : "") + row.Help + "\n";
  }
  text += "Exit code: 0 every expectation holds, 1 one failed or the program failed, 2 no run was made.\n";
  return text;
}

namespace {

const OptionRow* OptionNamed(const std::string& name) {
  for (const OptionRow& r : kOptions) {
    if (name == r.Name) return &r;
  }
  return nullptr;
}

// Takes the option args[i] (and its value, which may be the next word);
// false with the error set.
bool TakeOption(const std::vector<std::string>& args, size_t& i, ParsedRunOptions& parsed) {
  const std::string& arg = args[i];
  const size_t eq = arg.find('=');
  const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
  const OptionRow* row = OptionNamed(name);
  if (!row) {
    parsed.Error = "unknown option " + arg;
    return false;
  }
  if (row->Value_ == Value::kNone && eq != std::string::npos) {
    parsed.Error = "--" + name + " takes no value";
    return false;
  }
  std::string value = eq == std::string::npos ? "" : arg.substr(eq + 1);
  // A required value may also follow as the next word, as GNU programs
  // take it; an optional one only after "=", or it would take the program.
  if (row->Value_ == Value::kRequired && eq == std::string::npos) {
    if (i + 1 == args.size()) {
      parsed.Error = "--" + name + " needs a value: --" + name + "=... or --" + name + " ...";
      return false;
    }
    value = args[++i];
  }
  return row->Apply(parsed.Options, value, &parsed.Error);
}

}  // namespace

ParsedRunOptions ParseRunOptions(const std::vector<std::string>& args) {
  ParsedRunOptions parsed;
  RunOptions& o = parsed.Options;
  std::vector<std::string> compile_words;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      parsed.Help = true;
      return parsed;
    }
    if (args[i].rfind("--", 0) != 0) compile_words.push_back(args[i]);
    else if (!TakeOption(args, i, parsed)) return parsed;
  }
  if (compile_words.empty()) {
    parsed.Error = "no program named";
    return parsed;
  }
  o.Program = compile_words.back();
  for (const std::string& w : compile_words) o.CompileTail += (o.CompileTail.empty() ? "" : " ") + w;
  return parsed;
}
