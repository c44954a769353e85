#include "simulator/s51/s51_session.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compiler/output/intel_hex.h"
#include "simulator/s51/child_process.h"
#include "simulator/s51/interactive_child.h"
#include "simulator/s51/scratch_folder.h"

namespace s51 {
namespace {

constexpr uint32_t kDoneMarker = 799999999;
constexpr uint32_t kRunMarker = 700000001;
constexpr uint32_t kStatisticsMarker = 700000002;

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The data bytes that the records of an Intel HEX text hold.
size_t DataBytes(const std::string& text) {
  size_t total = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 9 || line[0] != ':') continue;
    if (line.compare(7, 2, "00") == 0) total += std::strtoul(line.substr(1, 2).c_str(), nullptr, 16);
  }
  return total;
}

// Checks the "N words read from FILE" of every load.
std::string CheckLoads(const std::vector<std::string>& lines,
                       const std::vector<std::pair<std::string, size_t>>& loads) {
  for (const auto& [file, expected] : loads) {
    size_t read = 0;
    bool reported = false;
    const std::string tail = " words read from " + file;
    for (const std::string& line : lines) {
      if (line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
        read = std::strtoul(line.c_str(), nullptr, 10);
        reported = true;
      }
    }
    if (!reported || read != expected) {
      return "s51 read " + std::to_string(read) + " of the " + std::to_string(expected) + " bytes of " + file;
    }
  }
  return {};
}

// The chip, the switch and its banks.
std::string BankingCommands(const Banking& b) {
  int mask = 1;
  while (mask < b.Banks) mask <<= 1;
  std::ostringstream out;
  out << "memory create chip banks " << Hex(b.Banks * b.BankSize) << " 8\n";
  out << "memory create banker sfr " << Hex(b.Selector) << ' ' << Hex(mask - 1) << " rom "
      << Hex(b.WindowStart) << " 0xffff\n";
  for (int n = 0; n < mask; ++n) {
    out << "memory create bank rom " << Hex(b.WindowStart) << ' ' << n << " banks "
        << Hex(std::min(n, b.Banks - 1) * b.BankSize) << '\n';
  }
  return out.str();
}

}  // namespace

bool LoadableName(const std::string& path) {
  auto ends = [&](const std::string& tail) {
    return path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
  };
  return ends(".hex") || ends(".ihx");
}

std::string MarkerCommand(uint32_t number) { return "expr " + std::to_string(number); }

size_t FindMarker(const std::vector<std::string>& lines, uint32_t number, size_t from) {
  const std::string answer = std::to_string(number);
  for (size_t i = from; i < lines.size(); ++i) {
    if (lines[i] == answer) return i;
  }
  return std::string::npos;
}

Stop LastStop(const std::vector<std::string>& lines, size_t from, size_t to) {
  Stop stop;
  for (size_t i = from; i < to && i < lines.size(); ++i) {
    if (lines[i].rfind("Stop at ", 0) != 0) continue;
    stop.Found = true;
    stop.Pc = static_cast<uint32_t>(std::strtoul(lines[i].c_str() + 8, nullptr, 16));
    const size_t colon = lines[i].find(':');
    stop.Reason = colon == std::string::npos ? "" : lines[i].substr(colon + 2);
  }
  return stop;
}

namespace {

constexpr uint8_t kIe = 0xA8, kTcon = 0x88;
constexpr uint8_t kEaEt0 = 0x82, kTf0 = 0x20;
// More instructions a second than s51 runs: the steps cover any run
// within the time limit.
constexpr double kMaxRate = 30e6;

std::string ProbeCommand(uint8_t address) { return "expr iram[" + std::to_string(address) + "]"; }

// The value answered to `command` after line `from`, or -1.
int Answer(const std::vector<std::string>& lines, size_t from, size_t to, const std::string& command) {
  for (size_t i = from; i + 1 < to && i + 1 < lines.size(); ++i) {
    if (lines[i] == command) return static_cast<int>(std::strtol(lines[i + 1].c_str(), nullptr, 0));
  }
  return -1;
}

}  // namespace

uint64_t StepLength(const CheckedRun& run, size_t index) {
  uint64_t length = run.FirstSteps;
  for (size_t i = 0; i < index && length < run.MaxSteps; ++i) length *= 2;
  return std::min(length, run.MaxSteps);
}

std::vector<std::string> CheckedRunCommands(const CheckedRun& run, double time_limit_seconds) {
  std::vector<std::string> commands;
  for (uint16_t halt : run.Halts) commands.push_back("break " + Hex(halt));
  const double budget = std::max(1.0, time_limit_seconds) * kMaxRate;
  double covered = 0;
  for (size_t i = 0; covered < budget; ++i) {
    commands.push_back("step " + std::to_string(StepLength(run, i)));
    for (uint8_t b : run.Probe) commands.push_back(ProbeCommand(b));
    commands.push_back("set mem sfr " + Hex(kIe) + " " + Hex(kEaEt0));
    commands.push_back("set mem sfr " + Hex(kTcon) + " " + Hex(kTf0));
    covered += static_cast<double>(StepLength(run, i));
  }
  for (uint16_t halt : run.Halts) commands.push_back("clear " + Hex(halt));
  return commands;
}

std::vector<std::string> PlainRunCommands(const CheckedRun& run) {
  std::vector<std::string> commands = {"run"};
  for (uint8_t b : run.Probe) commands.push_back(ProbeCommand(b));
  return commands;
}

size_t FullSteps(const std::vector<std::string>& lines, size_t from, size_t to) {
  size_t steps = 0;
  for (size_t i = from; i < to && i < lines.size(); ++i) {
    if (lines[i].rfind("Stop at ", 0) == 0 && lines[i].find(") stepped ") != std::string::npos) ++steps;
  }
  return steps;
}

std::optional<FaultStop> FirstFaultStop(const std::vector<std::string>& lines, size_t from, size_t to,
                                        const CheckedRun& run) {
  // "Stack overflow, PC=0x2008" comes before the stop line, which says
  // "Stop at 0x00200c: (108) F 0x00200c"; steps, breakpoints and the
  // program's own stop are no faults.
  for (size_t i = from; i < to && i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t pc = line.find(", PC=0x");
    if (pc == std::string::npos || line.rfind("Stop at ", 0) == 0 || line.rfind("Simulation started", 0) == 0)
      continue;
    FaultStop fault;
    fault.Message = line.substr(0, pc);
    fault.Pc = static_cast<uint32_t>(std::strtoul(line.c_str() + pc + 7, nullptr, 16));
    for (uint8_t b : run.Probe) {
      const int value = Answer(lines, i, to, ProbeCommand(b));
      fault.Probe.push_back(static_cast<uint8_t>(value < 0 ? 0 : value));
    }
    return fault;
  }
  return std::nullopt;
}

std::vector<uint32_t> FetchCounts(const std::vector<std::string>& lines, size_t from, size_t to,
                                  uint32_t first, uint32_t count) {
  std::vector<uint32_t> counts(count, 0);
  for (size_t i = from; i < to && i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("rom[", 0) != 0) continue;
    const uint32_t address = static_cast<uint32_t>(std::strtoul(line.c_str() + 4, nullptr, 16));
    const size_t reads = line.find("reads=");
    if (reads == std::string::npos || address < first || address - first >= count) continue;
    counts[address - first] = static_cast<uint32_t>(std::strtoul(line.c_str() + reads + 6, nullptr, 10));
  }
  return counts;
}

std::vector<std::string> ProgramRunCommands(const ProgramRun& run, double time_limit_seconds) {
  std::vector<std::string> commands =
      run.Plain ? PlainRunCommands(run.Checked) : CheckedRunCommands(run.Checked, time_limit_seconds);
  commands.push_back(MarkerCommand(kRunMarker));
  if (run.FetchTo > run.FetchFrom)
    commands.push_back("statistic rom " + std::to_string(run.FetchFrom) + " " +
                       std::to_string(run.FetchTo - 1));
  commands.push_back(MarkerCommand(kStatisticsMarker));
  return commands;
}

ProgramRunReply ReadProgramRun(const std::vector<std::string>& lines, const ProgramRun& run) {
  ProgramRunReply reply;
  const size_t run_end = FindMarker(lines, kRunMarker);
  const size_t statistics_end = FindMarker(lines, kStatisticsMarker, run_end);
  if (run.FetchTo > run.FetchFrom)
    reply.Fetches = FetchCounts(lines, run_end, statistics_end, run.FetchFrom, run.FetchTo - run.FetchFrom);
  const size_t full = FullSteps(lines, 0, run_end);
  reply.LastFullStep = StepLength(run.Checked, full ? full - 1 : 0);
  reply.Fault = FirstFaultStop(lines, 0, run_end, run.Checked);
  reply.LastStop = LastStop(lines, 0, run_end);
  return reply;
}

std::string SetXramCommand(uint16_t address, const std::vector<uint8_t>& bytes) {
  std::string command = "set mem xram " + Hex(address);
  for (uint8_t b : bytes) command += " " + std::to_string(b);
  return command;
}

std::string LoadCommand(const std::string& hex_file) { return "load \"" + hex_file + "\""; }

std::vector<std::string> RunScansCommands(uint16_t scan_end, uint32_t scans) {
  return {"delete", "break " + Hex(scan_end) + " " + std::to_string(scans), "run"};
}

std::string BreakCommand(uint16_t pc) { return "break " + Hex(pc); }

std::vector<std::string> ScanCommands(const std::vector<uint16_t>& watched) {
  std::vector<std::string> commands = {"run"};
  for (uint16_t b : watched) commands.push_back("dump xram " + Hex(b) + " " + Hex(b));
  return commands;
}

namespace {

// The byte of a "dump xram A A" answer ("0x9000    01    ."), or -1.
int DumpedByte(const std::string& line, uint16_t address) {
  if (line.rfind("0x", 0) != 0) return -1;
  char* end = nullptr;
  if (std::strtoul(line.c_str(), &end, 16) != address) return -1;
  char* after = nullptr;
  const unsigned long value = std::strtoul(end, &after, 16);
  return after == end || value > 0xFF ? -1 : static_cast<int>(value);
}

}  // namespace

std::vector<std::optional<uint8_t>> DumpedBytes(const std::vector<std::string>& lines,
                                                const std::vector<uint16_t>& watched) {
  std::vector<std::optional<uint8_t>> bytes(watched.size());
  for (size_t i = 0; i < watched.size(); ++i) {
    for (const std::string& line : lines) {
      const int value = DumpedByte(line, watched[i]);
      if (value >= 0) bytes[i] = static_cast<uint8_t>(value);
    }
  }
  return bytes;
}

namespace {

// The images written as files and the command text that loads them, fills
// memory, sets up the interface and runs the request's commands.
struct Prepared {
  std::string Error;
  bool Missing = false;
  std::vector<std::pair<std::string, size_t>> Loads;
  std::string Commands;
  std::string InterfaceFile;
};

// The images written as Intel HEX files of `folder`, then the hex files
// named, each with the bytes it holds; false when a name would load nothing.
bool WriteLoads(const Request& request, const std::filesystem::path& folder, Prepared& p) {
  for (size_t i = 0; i < request.Images.size(); ++i) {
    const Image& image = request.Images[i];
    const std::string file = (folder / ("image" + std::to_string(i) + ".ihx")).string();
    const HexSegment segment{image.Address, image.Bytes};
    std::ofstream(file) << IntelHex({&segment, 1}, "\n");
    p.Loads.emplace_back(file, image.Bytes.size());
  }
  for (const std::string& file : request.HexFiles) {
    if (!request.AllowAnyName && !LoadableName(file)) {
      p.Error = "s51 loads only files named in lower case .hex or .ihx: " + file;
      return false;
    }
    p.Loads.emplace_back(file, DataBytes(ReadText(file)));
  }
  return true;
}

// Banks, loads (each image into its bank) and fills.
void LoadCommands(const Request& request, const Prepared& p, std::ostream& commands) {
  if (request.Banking_) commands << BankingCommands(*request.Banking_);
  for (size_t i = 0; i < p.Loads.size(); ++i) {
    if (i < request.Images.size() && request.Images[i].Bank >= 0 && request.Banking_) {
      commands << "set mem sfr " << Hex(request.Banking_->Selector) << ' ' << request.Images[i].Bank << '\n';
    }
    commands << "load \"" << p.Loads[i].first << "\"\n";
  }
  for (const Fill& f : request.Fills) {
    commands << "fill " << f.Space << ' ' << Hex(f.From) << ' ' << Hex(f.To) << ' ' << unsigned{f.Value}
             << '\n';
  }
}

// The simulator interface: its output file, and its input when there is one.
void InterfaceCommands(const Request& request, const std::filesystem::path& folder, const Prepared& p,
                       std::ostream& commands) {
  if (!request.Interface) return;
  commands << "set hw simif xram " << Hex(*request.Interface) << "\n";
  commands << "set hw simif fout \"" << p.InterfaceFile << "\"\n";
  if (request.Input.empty()) return;
  const std::string input = (folder / "input.bin").string();
  std::ofstream(input, std::ios::binary) << request.Input;
  commands << "set hw simif fin \"" << input << "\"\n";
}

Prepared Prepare(const Request& request, const std::filesystem::path& folder) {
  Prepared p;
  if (!ProgramFound(request.Program)) {
    p.Missing = true;
    p.Error = "the 8051 simulator " + request.Program + " is not installed (install the package " +
              std::string(kPackage) + ")";
    return p;
  }
  if (folder.empty()) {
    p.Error = "no scratch folder for the simulator";
    return p;
  }
  if (!WriteLoads(request, folder, p)) return p;
  std::ostringstream commands;
  LoadCommands(request, p, commands);
  p.InterfaceFile = (folder / "interface.bin").string();
  InterfaceCommands(request, folder, p, commands);
  for (const std::string& c : request.Commands) commands << c << '\n';
  p.Commands = commands.str();
  return p;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

namespace {

// Why a batch run that s51 was given failed, or "".
std::string RunError(const ChildResult& child, const Request& request, const std::vector<std::string>& lines,
                     const std::vector<std::pair<std::string, size_t>>& loads) {
  if (!child.Started) return "s51 could not be started";
  if (child.TimedOut) {
    return "the simulator run took longer than " +
           std::to_string(static_cast<int>(request.TimeLimitSeconds)) + " s and was stopped";
  }
  if (std::string load_error = CheckLoads(lines, loads); !load_error.empty()) return load_error;
  if (FindMarker(lines, kDoneMarker) == std::string::npos)
    return "the simulator ended before its last command (exit code " + std::to_string(child.ExitCode) + ")";
  return "";
}

}  // namespace

Result Run(const Request& request) {
  Result result;
  ScratchFolder scratch;
  const std::filesystem::path folder = scratch.path();
  const Prepared prepared = Prepare(request, folder);
  if (!prepared.Error.empty()) {
    result.Error = prepared.Error;
    result.Missing = prepared.Missing;
    return result;
  }
  const std::string command_file = (folder / "commands.txt").string();
  const std::string output_file = (folder / "output.txt").string();
  std::ofstream(command_file) << prepared.Commands << MarkerCommand(kDoneMarker) << "\nquit\n";
  const ChildResult child =
      RunChild({request.Program, "-t", "8051", "-b", "-R", std::to_string(request.Seed), "-C", command_file},
               output_file, request.TimeLimitSeconds);
  result.Lines = Lines(ReadText(output_file));
  result.InterfaceOutput = ReadText(prepared.InterfaceFile);
  result.Error = RunError(child, request, result.Lines, prepared.Loads);
  return result;
}

Console::Console(const Request& request) : Request_(request), Scratch(std::make_unique<ScratchFolder>()) {}
Console::~Console() {
  if (Child) Child->Send("quit\n");
}

std::unique_ptr<Console> Console::Open(const Request& request, std::string* error, bool* missing) {
  std::unique_ptr<Console> console(new Console(request));
  const std::filesystem::path folder = console->Scratch->path();
  const Prepared prepared = Prepare(request, folder);
  *missing = prepared.Missing;
  if (!prepared.Error.empty()) {
    *error = prepared.Error;
    return nullptr;
  }
  console->Loads = prepared.Loads;
  console->InterfaceFile_ = prepared.InterfaceFile;
  const std::string setup = (folder / "setup.txt").string();
  std::ofstream(setup) << prepared.Commands;
  console->Child =
      InteractiveChild::Start({request.Program, "-t", "8051", "-R", std::to_string(request.Seed)});
  std::optional<std::vector<std::string>> reply;
  // Without it s51 prompts only on a terminal.
  if (console->Child) reply = console->Command("set console interactive on");
  if (reply) reply = console->Command("exec \"" + setup + "\"");
  if (!reply) {
    *error = "s51 could not be started as a console";
    return nullptr;
  }
  return console;
}

std::optional<std::vector<std::string>> Console::Command(const std::string& command) {
  if (!Child->Send(command + "\n")) return std::nullopt;
  std::string reply;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(Request_.TimeLimitSeconds);
  // The reply ends in the prompt: a line of a number and "> ".
  auto prompted = [&] {
    const size_t start = reply.find_last_of('\n') + 1;
    const std::string last = reply.substr(start);
    return last.size() >= 2 && last.compare(last.size() - 2, 2, "> ") == 0 &&
           last.find_first_not_of("0123456789") == last.size() - 2;
  };
  while (!prompted()) {
    if (std::chrono::steady_clock::now() > deadline || !Child->Receive(reply, 0.05)) return std::nullopt;
    reply.erase(std::remove(reply.begin(), reply.end(), '\0'), reply.end());
  }
  std::vector<std::string> lines = Lines(reply.substr(0, reply.find_last_of('\n') + 1));
  Seen.insert(Seen.end(), lines.begin(), lines.end());
  return lines;
}

bool Console::Send(const std::string& command) {
  Sent.push_back(std::chrono::steady_clock::now());
  return Child->Send(command + "\n");
}

std::optional<std::vector<std::string>> Console::Reply(double wait_seconds, bool* failed) {
  *failed = false;
  if (Sent.empty()) return std::nullopt;
  // A prompt is a line start, digits and "> "; the next reply follows it directly.
  auto prompt_end = [&]() -> size_t {
    for (size_t start = 0; start < Unread.size(); start = Unread.find('\n', start) + 1) {
      size_t at = start;
      while (at < Unread.size() && std::isdigit(static_cast<unsigned char>(Unread[at]))) ++at;
      if (at > start && Unread.compare(at, 2, "> ") == 0) return at + 2;
      if (Unread.find('\n', start) == std::string::npos) break;
    }
    return std::string::npos;
  };
  size_t end = prompt_end();
  if (end == std::string::npos) {
    if (!Child->Receive(Unread, wait_seconds)) {
      *failed = true;
      return std::nullopt;
    }
    Unread.erase(std::remove(Unread.begin(), Unread.end(), '\0'), Unread.end());
    end = prompt_end();
  }
  if (end == std::string::npos) {
    *failed = std::chrono::steady_clock::now() - Sent.front() >
              std::chrono::duration<double>(Request_.TimeLimitSeconds);
    return std::nullopt;
  }
  const std::string text = Unread.substr(0, end);
  Unread.erase(0, end);
  Sent.erase(Sent.begin());
  std::vector<std::string> lines = Lines(text.substr(0, text.find_last_of('\n') + 1));
  // Only the load reports are kept: a console fed for hours answers a lot.
  for (const std::string& line : lines)
    if (line.find(" words read from ") != std::string::npos) Seen.push_back(line);
  return lines;
}

std::string Console::LoadError() const { return CheckLoads(Seen, Loads); }

std::string Console::Folder() const { return Scratch->path(); }

std::string Console::WriteScript(const std::string& name, const std::vector<std::string>& commands) const {
  const std::string path = Folder() + "/" + name;
  std::ofstream script(path);
  for (const std::string& c : commands) script << c << '\n';
  return path;
}

std::string Console::WriteImage(const std::string& name, const Image& image) const {
  const std::string path = Folder() + "/" + name;
  const HexSegment segment{image.Address, image.Bytes};
  std::ofstream(path) << IntelHex({&segment, 1}, "\n");
  return path;
}

bool Console::SendExec(const std::string& script) { return Send("exec \"" + script + "\""); }

std::optional<std::vector<std::string>> Console::Exec(const std::string& script) {
  return Command("exec \"" + script + "\"");
}

}  // namespace s51
