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
// - a run is stopped after a wall-time limit;
// - code banks: `memory create chip/banker/bank` maps a window of the code
//   space to one of several stretches of a chip, chosen by the value of an
//   SFR cell; a write to that cell by the program switches at once, and
//   `load` writes into the bank shown when it runs; a switch costs about
//   0.1 ms (measured: 6,000 scans of two switches took 1.4 s more than
//   without banks), fetches between switches run at full speed. Fetch statistics
//   (`statistic rom`) are per code address, summed over the banks, and a
//   console read or write of a banked code cell (`dump rom`, `set mem rom`)
//   crashes s51 0.6.4, so banked code is only ever loaded and run; so does
//   a `step` that stops in banked code (s51 prints the instruction there),
//   so a CheckedRun is for code outside banks only.
// s51 runs in batch mode from one command file, started without a shell;
// for step mode it runs as a console (see Console).
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class InteractiveChild;
class ScratchFolder;

namespace s51 {

inline constexpr const char* kPackage = "sdcc-ucsim";

struct Image {
  uint32_t Address = 0;
  std::vector<uint8_t> Bytes;
  int Bank = -1;  // with banking: the bank the window shows while it loads
};

// Code banks: `Banks` stretches of `BankSize` bytes of one chip, one at a
// time seen at code addresses WindowStart..0xFFFF, chosen by the low bits of
// SFR `Selector`; selector values past the last bank show the last one.
struct Banking {
  uint8_t Selector = 0;
  int Banks = 1;
  uint32_t BankSize = 0;
  uint32_t WindowStart = 0;
};

struct Fill {
  std::string Space;  // "xram", "iram"
  uint32_t From = 0, To = 0;
  uint8_t Value = 0;
};

struct Request {
  std::string Program = "s51";        // the simulator, looked up on the search path
  std::optional<Banking> Banking_;    // made before anything loads
  std::vector<Image> Images;          // written as Intel HEX and loaded in order
  std::vector<std::string> HexFiles;  // loaded after the images
  std::vector<Fill> Fills;            // after loading, before any command
  uint32_t Seed = 1;
  std::optional<uint16_t> Interface;  // XRAM address of the simulator interface
  std::string Input;                  // what the program reads through the interface
  std::vector<std::string> Commands;  // the run itself
  double TimeLimitSeconds = 60;
  // For tests of the traps: load files whatever their names.
  bool AllowAnyName = false;
};

struct Result {
  std::string Error;               // the run could not be made (missing s51, a load failed, time limit)
  bool Missing = false;            // s51 is not installed
  std::vector<std::string> Lines;  // what s51 printed
  std::string InterfaceOutput;     // bytes the program wrote through the interface
};

// s51 kept running for step mode: the request's images, fills, interface
// and commands are set up by one `exec` of a command file, and each
// Command waits for s51's prompt (a line "N> "), within the request's time
// limit. A round trip costs about 100 ms (s51 polls its console), so a step
// is one `exec` of a prepared file, not one command per value. In a console
// s51 reports its loads ("N words read") only once a run starts.
class Console {
 public:
  static std::unique_ptr<Console> Open(const Request& request, std::string* error, bool* missing);
  ~Console();
  // The reply's lines before the prompt; nullopt when s51 ended or took too long.
  std::optional<std::vector<std::string>> Command(const std::string& command);
  // The same in two halves, so that the caller can serve other things, or
  // queue the next command, while s51 runs: s51 reads a queued command as
  // soon as it is free, without the round trip. Replies come in the order
  // sent; Reply gives the oldest once its prompt has come, waiting up to
  // `wait_seconds` for bytes; `*failed` when s51 ended or the request's
  // time limit passed since the command was sent.
  bool Send(const std::string& command);
  std::optional<std::vector<std::string>> Reply(double wait_seconds, bool* failed);
  // A load that read fewer bytes than its file holds, from the replies so far.
  std::string LoadError() const;
  // Where files for `exec` may go.
  std::string Folder() const;
  // Writes `commands` as a command file of the console's folder, for Exec.
  std::string WriteScript(const std::string& name, const std::vector<std::string>& commands) const;
  // Writes `image` as an Intel HEX file of the console's folder, for LoadCommand.
  std::string WriteImage(const std::string& name, const Image& image) const;
  // Sends the command that runs a command file; as Send.
  bool SendExec(const std::string& script);
  // Runs a command file in one round trip; as Command.
  std::optional<std::vector<std::string>> Exec(const std::string& script);
  // The file the simulator interface writes to (s51 0.6.4 writes it through
  // byte by byte, so it is complete whenever s51 waits at its prompt).
  std::string InterfaceFile() const { return InterfaceFile_; }

 private:
  explicit Console(const Request& request);
  Request Request_;
  std::unique_ptr<ScratchFolder> Scratch;
  std::unique_ptr<InteractiveChild> Child;
  std::vector<std::pair<std::string, size_t>> Loads;
  std::vector<std::string> Seen;
  std::string InterfaceFile_;
  std::string Unread;  // output of commands sent by Send, not yet split into replies
  std::vector<std::chrono::steady_clock::time_point> Sent;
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
  bool Found = false;
  uint32_t Pc = 0;
  std::string Reason;
};
Stop LastStop(const std::vector<std::string>& lines, size_t from, size_t to);

// A run checked for progress at no cost per instruction: no timer runs and
// no interrupt is enabled while the program runs. The run goes in steps of
// instructions, `FirstSteps`, then twice as many each time up to
// `MaxSteps`, as many as the time limit could use; after each step the
// bytes `Probe` of internal RAM are read, and the timer-0 interrupt is
// raised once (EA, ET0 and TF0 set), whose handler (the program's own)
// checks that the program made progress, clears EA again, and stops the run
// when not. A step also stops at each of the `Halts` (where a finished run
// waits), so that the steps after the end cost nothing.
struct CheckedRun {
  uint64_t FirstSteps = 1u << 20;
  uint64_t MaxSteps = 1u << 28;
  std::vector<uint16_t> Halts;
  std::vector<uint8_t> Probe;
};
std::vector<std::string> CheckedRunCommands(const CheckedRun& run, double time_limit_seconds);
// One run to the end, for a program that checks itself by its own timer,
// and the probe after it (the steps and halts of `run` unused).
std::vector<std::string> PlainRunCommands(const CheckedRun& run);
// The instructions of step `index` (from 0).
uint64_t StepLength(const CheckedRun& run, size_t index);
// The steps that ran to their full length, in [from, to).
size_t FullSteps(const std::vector<std::string>& lines, size_t from, size_t to);

// A stop that the simulator made for a fault of the program, such as a
// stack overflow: its own message, the PC it names, and the Probe bytes
// read right after it (nullopt when the run had none).
struct FaultStop {
  std::string Message;  // "Stack overflow"
  uint32_t Pc = 0;
  std::vector<uint8_t> Probe;
};
std::optional<FaultStop> FirstFaultStop(const std::vector<std::string>& lines, size_t from, size_t to,
                                        const CheckedRun& run);

// Reads "statistic rom" lines in [from, to): fetch counts per address from `first`.
std::vector<uint32_t> FetchCounts(const std::vector<std::string>& lines, size_t from, size_t to,
                                  uint32_t first, uint32_t count);

// A program's whole batch run: a checked run (a plain one for a program
// that checks itself), then the fetch counts of code [FetchFrom, FetchTo).
struct ProgramRun {
  CheckedRun Checked;
  bool Plain = false;
  uint32_t FetchFrom = 0, FetchTo = 0;  // no counts when empty
};
std::vector<std::string> ProgramRunCommands(const ProgramRun& run, double time_limit_seconds);
// What s51 answered to ProgramRunCommands.
struct ProgramRunReply {
  std::vector<uint32_t> Fetches;  // per address from FetchFrom
  // The instructions of the last step that ran to its end (of the first
  // step when none did): how long a runaway ran unchecked.
  uint64_t LastFullStep = 0;
  std::optional<FaultStop> Fault;  // the first, with the probe after it
  Stop LastStop;                   // of the run, before the counts
};
ProgramRunReply ReadProgramRun(const std::vector<std::string>& lines, const ProgramRun& run);

// A console fed in chunks: bytes written to XRAM, an image loaded again,
// and `scans` more scans run, each to the stop at `scan_end`.
std::string SetXramCommand(uint16_t address, const std::vector<uint8_t>& bytes);
std::string LoadCommand(const std::string& hex_file);
std::vector<std::string> RunScansCommands(uint16_t scan_end, uint32_t scans);

// Step mode: the command that ends each scan at `pc`; the commands of one
// scan (run to that stop, then show each watched XRAM byte); and the
// watched bytes a scan's reply shows (nullopt for one it does not).
std::string BreakCommand(uint16_t pc);
std::vector<std::string> ScanCommands(const std::vector<uint16_t>& watched);
std::vector<std::optional<uint8_t>> DumpedBytes(const std::vector<std::string>& lines,
                                                const std::vector<uint16_t>& watched);

}  // namespace s51
