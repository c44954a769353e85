#include "simulator/logic_mode.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <ostream>

#include "platform/file_system.h"
#include "simulator/report.h"
#include "simulator/runner.h"
#include "simulator/stand_in/stand_in.h"
#include "simulator/trace/trace.h"
#include "simulator/trace/trace_writers.h"
#include "simulator/virtual_logic/pty_line.h"
#include "simulator/virtual_logic/terminal_keys.h"
#include "simulator/virtual_logic/virtual_logic.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCutPauseMs = 500;        // a frame that pauses this long is cut off
constexpr uint32_t kLateMs = 250;       // a scan that starts this much after its time is late
constexpr uint32_t kMaxChunkMs = 1000;  // at most this much simulated time per s51 command
constexpr uint32_t kQueueMs = 50;       // a chunk queued behind a running one holds at least this

volatile sig_atomic_t g_quit = 0;
volatile sig_atomic_t g_power_cycles = 0;

void OnQuit(int) { g_quit = 1; }
void OnPowerCycle(int) { g_power_cycles = g_power_cycles + 1; }

std::string Hex4(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// Size and modification time: a change of either is a new object file.
std::string Stamp(const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return "";
  return std::to_string(st.st_size) + "/" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

Trace EmptyTrace(const RunPlan& plan, uint32_t scan_ms) {
  Trace trace;
  trace.Bytes = plan.WatchedBytes;
  trace.ScanMs = scan_ms;
  return trace;
}

class LogicRunner {
 public:
  LogicRunner(const LogicRun& run, std::ostream& out, std::ostream& err)
      : Run(run), Options(*run.Options), Out(out), Err(err), Logic(StartClock(), false) {}
  int Go(FileSystem& files);

 private:
  static vlogic::ClockCells StartClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return vlogic::CellsOf(local);
  }
  double Seconds() const { return std::chrono::duration<double>(Clock::now() - Started).count(); }
  void Log(const std::string& text) {
    char when[64];
    std::snprintf(when, sizeof when, "%9.3f s, scan %u", Seconds(), ScansSent);
    Err << "logic: " << when << ": " << text << "\n" << std::flush;
  }
  bool Open();
  void ShowStart();
  void Loop();
  void Carry(const vlogic::Effects& e);
  void ServeLine();
  void SendChunk();
  bool TakeReply(double wait);
  void EndStoppedChunk(const s51::Stop& stop);
  void ShowNewRecords();
  void CheckProgram();
  int Finish(FileSystem& files);

  const LogicRun& Run;
  const RunOptions& Options;
  std::ostream& Out;
  std::ostream& Err;
  vlogic::VirtualLogic Logic;
  vlogic::FrameParser Parser;
  std::unique_ptr<vlogic::PtyLine> Line;
  std::unique_ptr<s51::Console> Console;
  Clock::time_point Started = Clock::now();
  Clock::time_point LastByte = Clock::now();
  bool ClockDirty = true;  // the cells go into the program's memory before the next chunk
  bool CodeDirty = false;  // new program code waits for the next chunk
  std::vector<CodeLoad> NewCode;
  std::string ObjectStamp;
  uint32_t ClockSeconds = 0;  // whole seconds the clock has ticked
  double RunningMs = 0;       // wall time spent running, the scans' due time
  Clock::time_point LastPace = Clock::now();
  uint32_t ScansDone = 0;  // in chunks whose reply came
  uint32_t ScansSent = 0;  // in chunks sent
  struct Flight {
    uint32_t Scans = 0;
    double RunningAtSend = 0;
    Clock::time_point SentAt;
  };
  std::deque<Flight> Flights;  // chunks sent, oldest first
  void CountLate(const Flight& flight, Clock::time_point began);
  Clock::time_point LastReply;
  uint32_t Sequence = 0;
  uint32_t LateScans = 0;
  uint32_t Chunks = 0;
  size_t RecordsRead = 0;
  Trace All = EmptyTrace(*Run.Plan, Options.ScanMs);  // every record so far
  ValueCursor Cursor{All};
  std::vector<uint32_t> Shown;  // the values of the last row printed
  std::string Ended;            // why the stand-in stopped the run, when it did
};

void LogicRunner::Carry(const vlogic::Effects& e) {
  for (const std::string& l : e.Log) Log(l);
  if (!e.Answer.empty() && !Line->Send(e.Answer)) Log("line: the answer could not be sent");
  ClockDirty |= e.ClockWritten;
  if (e.CheckProgram) CheckProgram();
}

void LogicRunner::CheckProgram() {
  const std::string stamp = Stamp(Run.ObjectFile);
  if (stamp == ObjectStamp) return;
  ObjectStamp = stamp;
  std::vector<CodeLoad> code;
  const std::string error = Run.Recompile(&code);
  if (!error.empty()) {
    Log("program: " + Run.ObjectFile + " changed, but the program was not loaded again: " + error);
    return;
  }
  NewCode = std::move(code);
  CodeDirty = true;
  Log("program: " + Run.ObjectFile + " changed: compiled again and loaded");
}

void LogicRunner::ServeLine() {
  // The line is waited on only when nothing else is to do: while a chunk
  // runs the wait is for its reply, while scans are due there is none.
  const bool busy = !Flights.empty() || (Logic.Running() && RunningMs / Options.ScanMs >= ScansSent + 1);
  const vlogic::PtyLine::Received got = Line->Read(busy ? 0 : 10);
  if (got.HungUp) {
    Log("line: hung up; listening again");
    if (auto cut = Parser.Cut()) Carry(Logic.OnLineEvent(*cut));
  }
  if (!got.Bytes.empty()) LastByte = Clock::now();
  if (got.Bytes.size() > 64) Log("line: " + std::to_string(got.Bytes.size()) + " bytes at once");
  // The first 16 unknown bytes of a read are logged one by one, the rest in one line.
  size_t skipped = 0;
  for (uint8_t b : got.Bytes) {
    std::optional<vlogic::LineEvent> event = Parser.Feed(b);
    if (!event) continue;
    if (event->Kind_ == vlogic::LineEvent::kUnknownByte && ++skipped > 16) continue;
    Carry(Logic.OnLineEvent(*event));
  }
  if (skipped > 16) Log("line: skipped " + std::to_string(skipped - 16) + " more unknown bytes");
  if (Parser.InFrame() && Clock::now() - LastByte > std::chrono::milliseconds(kCutPauseMs)) {
    if (auto cut = Parser.Cut()) Carry(Logic.OnLineEvent(*cut));
  }
}

// Sends the next chunk: the scans wall time has made due that no chunk
// holds yet, with the clock and code writes waiting. One more chunk may
// queue behind the running one, so that s51 starts it as soon as it is
// free; it is sent only once it holds kQueueMs of scans.
void LogicRunner::SendChunk() {
  const uint32_t planned = Run.Plan->StandIn.Scans;
  const uint32_t due = std::min(static_cast<uint32_t>(RunningMs / Options.ScanMs), planned);
  uint32_t scans = due - std::min(ScansSent, due);
  if (Flights.size() >= 2) return;
  if (!Flights.empty() && scans < std::max<uint32_t>(1, kQueueMs / Options.ScanMs)) return;
  if (scans == 0 && !ClockDirty && !CodeDirty) return;
  scans = std::min(scans, std::max<uint32_t>(1, kMaxChunkMs / Options.ScanMs));
  std::vector<std::string> commands;
  if (ClockDirty) {
    const auto& cells = Logic.Clock().Cells;
    commands.push_back(s51::SetXramCommand(vlogic::kClockFirst, {cells.begin(), cells.end()}));
  }
  if (CodeDirty) {
    for (size_t i = 0; i < NewCode.size(); ++i) {
      const std::string name = "reload" + std::to_string(Sequence) + "-" + std::to_string(i) + ".ihx";
      commands.push_back(s51::LoadCommand(Console->WriteImage(name, {NewCode[i].Address, NewCode[i].Bytes})));
    }
  }
  if (scans > 0) {
    for (const std::string& c : s51::RunScansCommands(Run.ScanEnd, scans)) commands.push_back(c);
  }
  ClockDirty = CodeDirty = false;
  Console->SendExec(Console->WriteScript("chunk" + std::to_string(Sequence++ % 3) + ".txt", commands));
  Flights.push_back({scans, RunningMs, Clock::now()});
  ScansSent += scans;
}

// The reply to the oldest chunk, when it has come within `wait` seconds;
// false when the run must end.
// A chunk that s51 stopped before its scans ended.
void LogicRunner::EndStoppedChunk(const s51::Stop& stop) {
  // A Ctrl-C reaches s51 too and cuts the chunk short: its scans count as not run.
  if (g_quit) return;
  // The stand-in's records say why it stopped (a runaway, --strict), when they do.
  ShowNewRecords();
  if (!Ended.empty()) return;
  Ended = "error: in scan " + std::to_string(ScansDone) + " the simulator stopped at PC " + Hex4(stop.Pc) +
          ": " + stop.Reason;
}

// Counts the chunk's scans that began more than kLateMs after their time.
void LogicRunner::CountLate(const Flight& flight, Clock::time_point began) {
  const double began_ms =
      flight.RunningAtSend + std::chrono::duration<double, std::milli>(began - flight.SentAt).count();
  const double first_due = static_cast<double>(ScansDone) * Options.ScanMs;
  if (began_ms - first_due > kLateMs) {
    LateScans += std::min<uint32_t>(
        flight.Scans, static_cast<uint32_t>((began_ms - kLateMs - first_due) / Options.ScanMs) + 1);
  }
}

bool LogicRunner::TakeReply(double wait) {
  if (Flights.empty()) return true;
  bool failed = false;
  const std::optional<std::vector<std::string>> reply = Console->Reply(wait, &failed);
  if (!reply) {
    if (failed && !g_quit)
      Ended = "error: the simulator did not answer (scan " + std::to_string(ScansDone) + ")";
    return !failed;
  }
  const Flight flight = Flights.front();
  Flights.pop_front();
  const Clock::time_point now = Clock::now();
  // The chunk began when it was sent, or when the one before it ended.
  const Clock::time_point began = std::max(flight.SentAt, LastReply);
  LastReply = now;
  if (flight.Scans == 0) return true;
  const s51::Stop stop = s51::LastStop(*reply, 0, reply->size());
  if (!stop.Found || stop.Pc != Run.ScanEnd) {
    EndStoppedChunk(stop);
    return false;
  }
  if (Chunks++ == 0) {
    if (std::string error = Console->LoadError(); !error.empty()) {
      Ended = "simulate: " + error;
      return false;
    }
  }
  CountLate(flight, began);
  ScansDone += flight.Scans;
  ShowNewRecords();
  if (!Ended.empty()) return false;
  return ScansDone < Run.Plan->StandIn.Scans;
}

// The records of the last chunk: into the whole trace, and a table row for
// each scan in which a watched value changed.
void LogicRunner::ShowNewRecords() {
  std::ifstream records(Console->InterfaceFile(), std::ios::binary);
  records.seekg(static_cast<std::streamoff>(RecordsRead));
  const std::string stream((std::istreambuf_iterator<char>(records)), std::istreambuf_iterator<char>());
  const Trace part = DecodeTrace(stream, Run.Plan->WatchedBytes, Options.ScanMs, Run.Plan->StandIn.Scans);
  // The chunk queued behind this one may be writing: a record it has begun waits for the next read.
  RecordsRead += part.Decoded;
  All.Calls.insert(All.Calls.end(), part.Calls.begin(), part.Calls.end());
  All.Counted.insert(All.Counted.end(), part.Counted.begin(), part.Counted.end());
  if (part.End != Trace::End::kCut) {
    All.End = part.End;
    All.LastScan = part.LastScan;
    All.RunawayPc = part.RunawayPc;
    All.RunawayBank = part.RunawayBank;
    if (part.End != Trace::End::kComplete) Ended = EndMessage(All, *Run.Program);
  }
  TraceRows rows;
  rows.Signals = Run.Plan->Signals;
  rows.ScanMs = Options.ScanMs;
  for (size_t i = 0; i < part.Changes.size();) {
    const uint32_t scan = part.Changes[i].Scan;
    for (; i < part.Changes.size() && part.Changes[i].Scan == scan; ++i)
      All.Changes.push_back(part.Changes[i]);
    Cursor.After(scan);
    TraceRows::Row row{scan, {}};
    for (const Signal& s : rows.Signals) row.Values.push_back(Cursor.Value(s.Operand));
    if (row.Values == Shown) continue;
    Shown = row.Values;
    rows.Rows = {row};
    const std::string table = TextTable(rows);
    const size_t from = table.find('\n') + 1;
    if (!Options.Quiet) Out << table.substr(from, table.find('\n', from) + 1 - from) << std::flush;
  }
}

// The line and the simulator console; false after the message.
bool LogicRunner::Open() {
  std::string error;
  Line = vlogic::PtyLine::Open(Options.Logic, &error);
  if (!Line) {
    Err << "simulate: " << error << "\n";
    return false;
  }
  bool missing = false;
  s51::Request request = Run.Request;
  request.Commands = {};
  Console = s51::Console::Open(request, &error, &missing);
  if (!Console) {
    Err << "simulate: " << error << "\n";
    return false;
  }
  return true;
}

void LogicRunner::ShowStart() {
  ObjectStamp = Stamp(Run.ObjectFile);
  Out << Run.Header;
  for (const vlogic::Assumption& a : vlogic::Assumptions())
    Out << "assumption: " << a.Topic << ": " << a.Text << "\n";
  TraceRows header;
  header.Signals = Run.Plan->Signals;
  if (!Options.Quiet) Out << TextTable(header);
  Out << std::flush;
  Err << "simulate: the virtual logic listens on " << Options.Logic << " (" << Line->Device()
      << "); keys: p power cycle, q quit\n"
      << std::flush;
  Log("the logic is stopped; clock " + vlogic::ClockText(Logic.Clock()));
}

// Scans in real time until the run's time, a quit or the simulator's end;
// then the chunks still running end within their scans' time.
void LogicRunner::Loop() {
  int cycles_done = 0;
  vlogic::TerminalKeys keys;
  while (!g_quit) {
    if (Options.TimeMs && Seconds() * 1000 >= Options.TimeMs) break;
    ServeLine();
    for (char k : keys.Read()) {
      if (k == 'q') g_quit = 1;
      if (k == 'p') g_power_cycles = g_power_cycles + 1;
    }
    while (cycles_done < g_power_cycles) {
      ++cycles_done;
      Carry(Logic.PowerCycle());
      // Scans due but not yet handed to the simulator are lost with the power.
      if (!Logic.Running()) RunningMs = std::min(RunningMs, static_cast<double>(ScansSent) * Options.ScanMs);
    }
    const Clock::time_point now = Clock::now();
    if (Logic.Running()) RunningMs += std::chrono::duration<double, std::milli>(now - LastPace).count();
    LastPace = now;
    for (; ClockSeconds + 1 <= Seconds(); ++ClockSeconds) {
      Logic.Tick();
      ClockDirty = true;
    }
    SendChunk();
    if (!TakeReply(Flights.empty() ? 0 : 0.01)) break;
  }
  const Clock::time_point drain_until = Clock::now() + std::chrono::seconds(3);
  while (Ended.empty() && !Flights.empty() && Clock::now() < drain_until && TakeReply(0.05)) {
  }
}

int LogicRunner::Go(FileSystem& files) {
  if (!Open()) return kRunNotMade;
  ShowStart();
  struct sigaction quit {
  }, cycle{}, old_int{}, old_term{}, old_usr1{};
  quit.sa_handler = OnQuit;
  cycle.sa_handler = OnPowerCycle;
  sigaction(SIGINT, &quit, &old_int);
  sigaction(SIGTERM, &quit, &old_term);
  sigaction(SIGUSR1, &cycle, &old_usr1);
  g_quit = 0;
  g_power_cycles = 0;
  Loop();
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGTERM, &old_term, nullptr);
  sigaction(SIGUSR1, &old_usr1, nullptr);
  return Finish(files);
}

bool WriteTrace(FileSystem& files, const std::optional<std::string>& option, const std::string& fallback,
                const std::string& text, std::ostream& err) {
  if (!option) return true;
  const std::string path = option->empty() ? fallback : *option;
  if (ReplaceFile(files, path, text)) return true;
  err << "simulate: cannot write " << path << "\n";
  return false;
}

int LogicRunner::Finish(FileSystem& files) {
  Log("the run ends after " + std::to_string(ScansDone) + " scans");
  Out << "scans: " << ScansDone << " in " << Chunks << " simulator commands, " << LateScans
      << " late (started more than " << kLateMs << " ms after their time)\n";
  if (All.End == Trace::End::kCut) All.LastScan = ScansDone;
  const TraceRows rows = RowsOf(All, Run.Plan->Signals, ScansDone, Options.EveryScan);
  const std::string base = Run.Program->Options.ProgramName;
  const size_t slash = base.find_last_of('/');
  const std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
  bool written = WriteTrace(files, Options.Csv, base + ".CSV", CsvText(rows), Err);
  written &= WriteTrace(files, Options.Vcd, base + ".VCD", VcdText(rows, name), Err);
  written &= WriteTrace(files, Options.Svg, base + ".SVG",
                        SvgText(rows, Run.Header.substr(0, Run.Header.find('\n'))), Err);
  for (const std::string& note : CallNotes(All, *Run.Program)) Out << note << "\n";
  int code = written ? kRunPassed : kRunNotMade;
  if (!Ended.empty()) {
    Err << Ended << "\n";
    code = kRunFailed;
  }
  const std::vector<std::string> failures = CheckExpectations(*Run.Stimulus_, All, *Run.Program, {});
  for (const std::string& f : failures) Err << f << "\n";
  if (!failures.empty()) code = kRunFailed;
  if (!Run.Stimulus_->Expects.empty()) {
    Out << Run.Stimulus_->Expects.size() - failures.size() << " of " << Run.Stimulus_->Expects.size()
        << " expectations hold\n";
  }
  return code;
}

}  // namespace

uint32_t LogicPlanMs(const RunOptions& options) {
  if (options.TimeMs) return options.TimeMs;
  const uint64_t longest = static_cast<uint64_t>(standin::kMaxScans - 1) * options.ScanMs;
  return static_cast<uint32_t>(std::min<uint64_t>(longest, 0xFFFFFFFFu - options.ScanMs));
}

int RunLogic(const LogicRun& run, FileSystem& files, std::ostream& out, std::ostream& err) {
  LogicRunner runner(run, out, err);
  return runner.Go(files);
}
