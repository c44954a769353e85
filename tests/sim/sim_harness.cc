#include "tests/sim/sim_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "compiler/cpu8051/decoder.h"
#include "compiler/driver/command_line.h"
#include "compiler/state/compilation.h"
#include "compiler/testing/memory_compile_testing.h"
#include "platform/memory_file_system.h"
#include "simulator/run_options.h"
#include "simulator/runner.h"
#include "simulator/s51/s51_session.h"

namespace sim {
namespace {

constexpr const char* kProgramName = "SIM";
constexpr uint32_t kMarkerBase = 700000000;  // printed before each trial's values

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

const char* SpaceName(Space space) { return space == Space::kXram ? "xram" : "iram"; }

void SetCommand(std::vector<std::string>& out, Space space, uint32_t address,
                const std::vector<uint8_t>& values) {
  if (values.empty()) return;
  std::string command = "set mem " + std::string(SpaceName(space)) + " " + Hex(address);
  for (uint8_t v : values) command += " " + std::to_string(v);
  out.push_back(command);
}

// The session's commands after the loads: per trial, clear the watched
// bytes, write the trial's, run from 0 to the stop address, read back.
std::vector<std::string> CommandsFor(const std::vector<Region>& watch, const std::vector<Trial>& trials) {
  std::vector<std::string> out{"break " + Hex(kStopAddress)};
  for (size_t k = 0; k < trials.size(); ++k) {
    for (const Region& r : watch) SetCommand(out, r.Space_, r.Address, std::vector<uint8_t>(r.Length, 0));
    for (const Bytes& b : trials[k].Set) SetCommand(out, b.Space_, b.Address, b.Values);
    out.push_back("pc 0");
    out.push_back("run");
    out.push_back(s51::MarkerCommand(kMarkerBase + static_cast<uint32_t>(k)));
    for (const Region& r : watch) {
      for (uint32_t i = 0; i < r.Length; ++i) {
        out.push_back("expr /X " + std::string(SpaceName(r.Space_)) + "[" + Hex(r.Address + i) + "]");
      }
    }
  }
  return out;
}

// Reads the simulator's answers: per trial, the stop line of its run, then
// its marker, then one value line per watched byte, each after the echo of
// its command.
Outcome ParseSession(const std::vector<std::string>& lines, size_t trial_count, size_t watched) {
  Outcome outcome;
  char stop_text[32];
  std::snprintf(stop_text, sizeof stop_text, "Stop at 0x%06x:", kStopAddress);
  size_t at = 0;
  for (size_t k = 0; k < trial_count; ++k) {
    const std::string marker = std::to_string(kMarkerBase + k);
    std::string last_stop;
    while (at < lines.size() && lines[at] != marker) {
      if (lines[at].rfind("Stop at", 0) == 0) last_stop = lines[at];
      ++at;
    }
    if (at == lines.size()) {
      outcome.Error = "trial " + std::to_string(k) + ": the simulator ended early (program did not return?)";
      return outcome;
    }
    if (last_stop.rfind(stop_text, 0) != 0) {
      outcome.Error = "trial " + std::to_string(k) + ": stopped elsewhere: " + last_stop;
      return outcome;
    }
    ++at;
    std::vector<uint8_t> values;
    while (values.size() < watched) {
      if (at >= lines.size()) {
        outcome.Error = "trial " + std::to_string(k) + ": values missing";
        return outcome;
      }
      const std::string& line = lines[at++];
      if (line.rfind("0x", 0) == 0)
        values.push_back(static_cast<uint8_t>(std::strtoul(line.c_str(), nullptr, 16)));
    }
    outcome.After.push_back(std::move(values));
  }
  return outcome;
}

}  // namespace

Program CompileProgram(const std::string& source, const std::string& flags) {
  Program program;
  std::string tail = flags;
  if (tail.find("/K") == std::string::npos) tail += " /K64";
  ParsedCommandLine parsed = ParseCommandLine(tail + " " + kProgramName, true);
  if (parsed.UsageError) {
    program.Errors = "bad options: " + flags;
    return program;
  }
  std::string text;
  for (char ch : source) text += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  MemoryFileSystem files;
  files.Put(std::string(kProgramName) + ".PRG", text);
  memory_compile_testing::CompileOutput out = memory_compile_testing::CompileInMemory(files, parsed.Options);
  for (const auto& e : out.Echoes)
    program.Errors += e.File + "(" + std::to_string(e.Line) + "): " + e.Text + "\n";
  for (const auto& box : out.Boxes) program.Errors += box.Caption + ": " + box.Text + "\n";
  if (out.ExitCode != kCompileOk || out.Obj.empty()) {
    if (program.Errors.empty()) program.Errors = "compile ended with " + std::to_string(out.ExitCode);
    return program;
  }
  // Code ends below the object limit; the end mark behind it is no code.
  size_t end = std::min<size_t>(out.Obj.size(), ModelFor(parsed.Options.ProgramModel).ObjectLimit());
  while (end > kProgramStart && out.Obj[end - 1] == 0xFF) --end;
  if (end > kProgramStart) program.Code.assign(out.Obj.begin() + kProgramStart, out.Obj.begin() + end);
  return program;
}

OperandInfo OperandOf(const std::string& text) {
  MemoryFileSystem files;
  CompileOptions options;
  options.ProgramModel = 64;
  Compilation c(options, ModelFor(64), files);
  return ParseOperand(c, text, "LD", text);
}

Firmware SimFirmware(const std::string& name) {
  return Firmware{std::string(TAVRO_SIM_FIRMWARE_DIR) + "/" + name + ".ihx"};
}

Outcome Simulate(const Firmware& firmware, const Program& program, const std::vector<Region>& watch,
                 const std::vector<Trial>& trials, int timeout_seconds) {
  if (!std::filesystem::exists(firmware.HexPath)) return Outcome{"firmware missing: " + firmware.HexPath, {}};
  s51::Request request;
  request.Program = TAVRO_S51;
  request.HexFiles = {firmware.HexPath};
  request.Images = {{kProgramStart, program.Code}};
  request.Fills = {{"xram", 0x8000, 0xFFFF, 0}};
  request.Commands = CommandsFor(watch, trials);
  request.TimeLimitSeconds = timeout_seconds;
  const s51::Result result = s51::Run(request);
  if (result.Missing) return Outcome{result.Error, {}};
  size_t watched = 0;
  for (const Region& r : watch) watched += r.Length;
  Outcome outcome = ParseSession(result.Lines, trials.size(), watched);
  if (outcome.Error.empty() && result.Error.empty()) return outcome;
  if (outcome.Error.empty()) {
    outcome.Error = result.Error;
  } else if (!result.Error.empty()) {
    outcome.Error += " (" + result.Error + ")";
  }
  outcome.Error += "\nthe program:\n" + cpu8051::Disassembly(program.Code, kProgramStart);
  return outcome;
}

std::string CheckTruthTable(const Firmware& firmware, const Program& program,
                            const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                            const std::function<uint32_t(uint32_t)>& expected) {
  std::vector<OperandInfo> in, out;
  std::map<uint32_t, size_t> byte_index;  // watched byte address -> position
  std::vector<Region> watch;
  auto watch_byte = [&](const std::string& text, std::vector<OperandInfo>& list) {
    OperandInfo bit = OperandOf(text);
    if (!bit.IsBit) return false;
    if (byte_index.emplace(bit.Address, watch.size()).second) watch.push_back({Space::kXram, bit.Address, 1});
    list.push_back(bit);
    return true;
  };
  for (const std::string& text : inputs) {
    if (!watch_byte(text, in)) return "not a bit: " + text;
  }
  for (const std::string& text : outputs) {
    if (!watch_byte(text, out)) return "not a bit: " + text;
  }
  const uint32_t combinations = 1u << in.size();
  std::vector<Trial> trials;
  for (uint32_t combination = 0; combination < combinations; ++combination) {
    std::map<uint32_t, uint8_t> bytes;
    for (size_t i = 0; i < in.size(); ++i) {
      if (combination >> i & 1) bytes[in[i].Address] |= static_cast<uint8_t>(1u << in[i].BitNo);
    }
    Trial trial;
    for (const auto& [address, value] : bytes) trial.Set.push_back({Space::kXram, address, {value}});
    trials.push_back(std::move(trial));
  }
  Outcome outcome = Simulate(firmware, program, watch, trials);
  if (!outcome.Error.empty()) return outcome.Error;
  constexpr int kShown = 8;
  std::string mismatches;
  int count = 0;
  for (uint32_t combination = 0; combination < combinations; ++combination) {
    const uint32_t want = expected(combination);
    for (size_t j = 0; j < out.size(); ++j) {
      const uint8_t byte = outcome.After[combination][byte_index[out[j].Address]];
      const bool got = byte >> out[j].BitNo & 1;
      if (got == static_cast<bool>(want >> j & 1)) continue;
      if (++count > kShown) continue;
      mismatches += "inputs";
      for (size_t i = 0; i < in.size(); ++i)
        mismatches += " " + inputs[i] + "=" + std::to_string(combination >> i & 1);
      mismatches += ": " + outputs[j] + " is " + std::to_string(got) + "\n";
    }
  }
  if (count > kShown) mismatches += "... " + std::to_string(count - kShown) + " more\n";
  return mismatches;
}

std::string CheckTruthTableScanByScan(const std::string& source, const std::vector<std::string>& inputs,
                                      const std::vector<std::string>& outputs,
                                      const std::function<uint32_t(uint32_t)>& expected) {
  constexpr uint32_t kScanMs = 10;
  std::vector<OperandInfo> in, out;
  std::vector<uint32_t> bytes;
  for (const auto& [texts, list] : {std::pair{&inputs, &in}, std::pair{&outputs, &out}}) {
    for (const std::string& text : *texts) {
      list->push_back(OperandOf(text));
      if (std::find(bytes.begin(), bytes.end(), list->back().Address) == bytes.end())
        bytes.push_back(list->back().Address);
    }
  }
  const uint32_t combinations = 1u << in.size();
  std::ostringstream stimulus;
  for (uint32_t combination = 0; combination < combinations; ++combination) {
    std::map<uint32_t, unsigned> values;
    for (uint32_t address : bytes) values[address] = 0;
    for (size_t i = 0; i < in.size(); ++i) {
      if (combination >> i & 1) values[in[i].Address] |= 1u << in[i].BitNo;
    }
    stimulus << "at " << combination * kScanMs << "ms";
    for (const auto& [address, value] : values)
      stimulus << " A." << std::hex << address << std::dec << "H=" << value;
    stimulus << "\nat " << combination * kScanMs << "ms expect";
    for (size_t j = 0; j < out.size(); ++j)
      stimulus << " " << outputs[j] << "=" << (expected(combination) >> j & 1);
    stimulus << "\n";
  }
  MemoryFileSystem files;
  std::string text;
  for (char ch : source) text += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  files.Put("TRUTH.PRG", text);
  files.Put("TRUTH.SIM", stimulus.str());
  ParsedRunOptions parsed = ParseRunOptions({"--quiet", "--s51=" + std::string(TAVRO_S51), "TRUTH"});
  std::ostringstream ignored, errors;
  const int code = RunSimulation(parsed.Options, files, ignored, errors);
  return code == kRunPassed ? "" : errors.str();
}

}  // namespace sim
