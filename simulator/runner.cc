#include "simulator/runner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <tuple>

#include "simulator/compiled_program.h"
#include "simulator/firmware_model.h"
#include "simulator/logic_mode.h"
#include "simulator/model_notes.h"
#include "simulator/report.h"
#include "simulator/routine_models.h"
#include "simulator/run_plan.h"
#include "simulator/s51_session.h"
#include "simulator/scratch_folder.h"
#include "simulator/stand_in.h"
#include "simulator/step_mode.h"
#include "simulator/trace.h"
#include "simulator/trace_writers.h"

namespace {

constexpr uint32_t kProgramStart = 0x2000;
constexpr uint32_t kRunMarker = 700000001;
constexpr uint32_t kStatisticsMarker = 700000002;

std::string ProgramFile(const CompiledProgram& program) {
  const std::string& name = program.Options.ProgramName;
  const size_t slash = name.find_last_of('/');
  return (slash == std::string::npos ? name : name.substr(slash + 1)) + ".PRG";
}

// The stimulus file: the one named, or NAME.SIM beside the program.
bool ReadStimulus(const RunOptions& options, const CompiledProgram& program, FileSystem& files,
                  Stimulus* stimulus, std::string* read_path, std::ostream& err) {
  std::string path = options.Stimulus;
  if (path.empty()) {
    std::optional<std::string> beside = files.Locate(program.Options.ProgramName + ".SIM");
    if (!beside) return true;
    path = *beside;
  }
  *read_path = path;
  std::optional<std::string> text = files.ReadFile(path);
  if (!text) {
    err << "simulate: cannot read the stimulus file " << path << "\n";
    return false;
  }
  std::string errors;
  const size_t slash = path.find_last_of('/');
  *stimulus = ParseStimulus(
      *text, slash == std::string::npos ? path : path.substr(slash + 1),
      [&](const std::string& t, std::string* e) { return ResolveOperandRef(program, t, e); }, &errors);
  err << errors;
  return errors.empty();
}

bool ParseCommandLineOperands(const RunOptions& options, const CompiledProgram& program,
                              std::vector<Assignment>* forces, std::vector<OperandRef>* watch,
                              std::ostream& err) {
  auto resolve = [&](const std::string& t, std::string* e) { return ResolveOperandRef(program, t, e); };
  for (const std::string& f : options.Forces) {
    std::string error;
    std::optional<Assignment> a = ParseAssignment(f, resolve, &error);
    if (!a) {
      err << "simulate: --force=" << f << ": " << error << "\n";
      return false;
    }
    forces->push_back(*a);
  }
  for (const std::string& w : options.Watch) {
    std::string error;
    std::optional<OperandRef> ref = resolve(w, &error);
    if (!ref) {
      err << "simulate: --watch: " << error << "\n";
      return false;
    }
    watch->push_back(*ref);
  }
  return true;
}

std::string Header(const CompiledProgram& program, const RunPlan& plan, const RunOptions& options,
                   const RoutineModels& models) {
  const uint32_t scans = plan.StandIn.Scans;
  std::string text = "simulate: " + ProgramFile(program) + ", " +
                     std::to_string(program.Options.ProgramModel) + "-KB model, scans of " +
                     std::to_string(options.ScanMs) + " ms, " + std::to_string(scans) + " scans (" +
                     std::to_string(static_cast<uint64_t>(scans) * options.ScanMs) + " ms)\n";
  text += "firmware: a stand-in; clock bits are square waves from simulated time; routine calls";
  text += models.Names.empty() && !options.FirmwareModel ? "" : " without a model";
  text += options.Strict ? " stop the run (--strict)\n" : " are recorded, not modelled\n";
  if (plan.StandIn.Banked) {
    text +=
        "assumption: code banks are seen at 0x2000-0xFFFF (bank offset + 0x2000) through the stand-in's far "
        "jump, call and return, not the logic's firmware\n";
  }
  if (options.CounterModel) {
    text +=
        "assumption: counters follow the built-in counter model (--model=counters), not the logic's firmware\n";
  }
  if (options.FirmwareModel) text += firmware_model::HeaderText();
  if (!models.Names.empty()) {
    text += "routine models:";
    for (const std::string& n : models.Names) text += " " + n;
    text += "\n";
  }
  return text;
}

std::string TracePath(const std::optional<std::string>& option, const std::string& fallback) {
  return option->empty() ? fallback : *option;
}

// Two names of one file, as far as the names tell: the same path once
// normalized, in any letter case, since sources are found in any case.
bool SameFile(FileSystem& files, const std::string& a, const std::string& b) {
  auto key = [&](const std::string& path) {
    std::string text = std::filesystem::path(files.Locate(path).value_or(path)).lexically_normal().string();
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
  };
  return key(a) == key(b);
}

// A trace file must not replace what the run reads: the program, a file it
// includes, or the stimulus.
bool TraceFilesAllowed(const RunOptions& options, const CompiledProgram& program, const std::string& stimulus,
                       FileSystem& files, std::ostream& err) {
  const std::string base = program.Options.ProgramName;
  for (const auto& [option, name, fallback] :
       {std::tuple{&options.Csv, "csv", base + ".CSV"}, std::tuple{&options.Vcd, "vcd", base + ".VCD"},
        std::tuple{&options.Svg, "svg", base + ".SVG"}}) {
    if (!*option) continue;
    const std::string path = TracePath(*option, fallback);
    std::string read;
    for (const std::string& source : program.Sources) {
      if (SameFile(files, path, source)) read = "a source of the program";
    }
    if (!stimulus.empty() && SameFile(files, path, stimulus)) read = "the stimulus file";
    if (read.empty()) continue;
    err << "simulate: --" << name << " would write the trace over " << path << ", " << read
        << ": name another file\n";
    return false;
  }
  return true;
}

bool WriteTraceFile(FileSystem& files, const std::optional<std::string>& option, const std::string& fallback,
                    const std::string& text, std::ostream& err) {
  if (!option) return true;
  const std::string path = TracePath(option, fallback);
  if (ReplaceFile(files, path, text)) return true;
  err << "simulate: cannot write " << path << "\n";
  return false;
}

// NAME.OBJ beside the program, when there is one, should hold what this
// compile made: anything else means other options or an older source.
void CheckObjectFile(const CompiledProgram& program, FileSystem& files, std::ostream& err) {
  const std::optional<std::string> path = files.Locate(program.Options.ProgramName + ".OBJ");
  if (!path) return;
  const std::optional<std::string> obj = files.ReadFile(*path);
  if (!obj) return;
  const std::string model = std::to_string(program.Options.ProgramModel) + "-KB model";
  if (obj->size() != program.Image.size()) {
    err << "simulate: warning: " << *path << " has " << obj->size() << " bytes, not the "
        << program.Image.size() << " of the " << model << ": the run uses the bytes compiled now\n";
  } else if (!std::equal(obj->begin(), obj->end(), program.Image.begin(),
                         [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
    err << "simulate: warning: " << *path
        << " differs from what these options compile (an older source?): the run uses the bytes compiled now\n";
  }
}

}  // namespace

int RunSimulation(const RunOptions& options, FileSystem& files, std::ostream& out, std::ostream& err) {
  std::istringstream no_input;
  return RunSimulation(options, files, no_input, out, err);
}

int RunSimulation(const RunOptions& options, FileSystem& files, std::istream& in, std::ostream& out,
                  std::ostream& err) {
  CompiledProgram program = CompileForRun(options.CompileTail, files);
  if (!program.Errors.empty()) {
    err << program.Errors << "simulate: the program did not compile\n";
    return kRunNotMade;
  }
  CheckObjectFile(program, files, err);
  Stimulus stimulus;
  std::vector<Assignment> forces;
  std::vector<OperandRef> watch;
  std::string stimulus_path;
  if (!ReadStimulus(options, program, files, &stimulus, &stimulus_path, err)) return kRunNotMade;
  if (!TraceFilesAllowed(options, program, stimulus_path, files, err)) return kRunNotMade;
  if (!ParseCommandLineOperands(options, program, &forces, &watch, err)) return kRunNotMade;
  forces.insert(forces.end(), stimulus.Forces.begin(), stimulus.Forces.end());
  watch.insert(watch.end(), stimulus.Watch.begin(), stimulus.Watch.end());

  std::vector<ModelSource> sources;
  for (const std::string& path : options.RoutineModels) {
    std::optional<std::string> text = files.ReadFile(path);
    if (!text) {
      err << "simulate: cannot read the routine model " << path << "\n";
      return kRunNotMade;
    }
    sources.push_back({path, *text});
  }
  ScratchFolder scratch;
  RoutineModels models = AssembleRoutineModels(sources, program.Options.EntryPointTable, scratch.path(),
                                               options.Sdas8051, options.Sdld);
  if (!models.Error.empty()) {
    err << "simulate: " << models.Error << "\n";
    return kRunNotMade;
  }
  RunOptions planned = options;
  if (!options.Logic.empty()) planned.TimeMs = LogicPlanMs(options);
  RunPlan plan = PlanRun(program, stimulus, forces, watch, planned, models.Covered);
  if (!plan.Error.empty()) {
    err << (plan.Error.find(": error: ") == std::string::npos ? "simulate: " : "") << plan.Error << "\n";
    return kRunNotMade;
  }
  for (const std::string& w : plan.Warnings) err << "simulate: warning: " << w << "\n";
  standin::Image stand_in = standin::Build(plan.StandIn);
  if (!stand_in.Error.empty()) {
    err << "simulate: " << stand_in.Error << "\n";
    return kRunNotMade;
  }

  // s51 counts fetches per code address, whatever bank is shown: the counts
  // name statements only while the code lies in one bank.
  const bool one_bank = plan.ProgramCode.size() <= 1;
  if (options.Coverage && !one_bank) {
    err << "simulate: --coverage needs the program's code in one bank: s51 counts fetches per code address, "
           "summed over the banks\n";
    return kRunNotMade;
  }
  // The fetch counts also count every routine call, past the recorded ones.
  const bool statistics = one_bank;
  const uint32_t fetch_start = plan.ProgramCode.empty() ? kProgramStart : plan.ProgramCode.front().Address;
  const uint32_t fetch_end = plan.ProgramCode.empty()
                                 ? fetch_start
                                 : fetch_start + static_cast<uint32_t>(plan.ProgramCode.front().Bytes.size());
  s51::Request request;
  request.Program = options.S51;
  request.Images = {{0, stand_in.Code}};
  for (const CodeLoad& load : plan.ProgramCode)
    request.Images.push_back({load.Address, load.Bytes, load.Bank});
  request.Images.push_back(
      {plan.StandIn.TableAddress, stand_in.Table, plan.SwitchesBanks ? standin::kTableBank : -1});
  if (plan.SwitchesBanks) {
    request.Banking_ = s51::Banking{standin::kBankSelector, standin::kTableBank + 1, standin::kBankSize,
                                    standin::kWindowStart};
  }
  request.HexFiles = models.HexFiles;
  request.Fills = {{"xram", 0x8000, 0xFFFF, 0}, {"iram", 0x00, 0x7F, 0}};
  request.Seed = options.Seed;
  request.Interface = standin::kSifAddress;
  request.Input.assign(stand_in.Input.begin(), stand_in.Input.end());
  request.TimeLimitSeconds = options.TimeLimitSeconds;
  if (!options.Logic.empty()) {
    // A new compile may change the program's code, not what the stand-in was built for.
    auto recompile = [&](std::vector<CodeLoad>* code) -> std::string {
      const CompiledProgram again = CompileForRun(options.CompileTail, files);
      if (!again.Errors.empty()) return "it did not compile:\n" + again.Errors;
      const RunPlan replan = PlanRun(again, stimulus, forces, watch, planned, models.Covered);
      if (!replan.Error.empty()) return replan.Error;
      const standin::Image image = standin::Build(replan.StandIn);
      if (replan.SwitchesBanks || plan.SwitchesBanks || image.Code != stand_in.Code ||
          image.Table != stand_in.Table || replan.WatchedBytes != plan.WatchedBytes)
        return "it needs another stand-in (other operands, routines or banks): start simulate again";
      *code = replan.ProgramCode;
      return "";
    };
    const std::string header = Header(program, plan, options, models);
    const std::string first = "simulate: " + ProgramFile(program) + ", " +
                              std::to_string(program.Options.ProgramModel) + "-KB model, scans of " +
                              std::to_string(options.ScanMs) + " ms, a virtual logic in real time\n";
    const std::string object =
        files.Locate(program.Options.ProgramName + ".OBJ").value_or(program.Options.ProgramName + ".OBJ");
    return RunLogic({request, stand_in.ScanEnd, &plan, &program, &stimulus, &options,
                     first + header.substr(header.find('\n') + 1), recompile, object},
                    files, out, err);
  }
  if (options.Step) {
    out << Header(program, plan, options, models);
    return RunSteps(request, stand_in.ScanEnd, options.ScanMs, plan, program, in, out, err);
  }
  s51::CheckedRun checked;
  checked.Halts = stand_in.Halts;
  for (int i = 0; i < 3; ++i) checked.Probe.push_back(static_cast<uint8_t>(standin::kScansLeftRam + i));
  request.Commands = plan.StandIn.TimerWatchdog ? s51::PlainRunCommands(checked)
                                                : s51::CheckedRunCommands(checked, options.TimeLimitSeconds);
  request.Commands.push_back(s51::MarkerCommand(kRunMarker));
  if (statistics && fetch_end > fetch_start) {
    request.Commands.push_back("statistic rom " + std::to_string(fetch_start) + " " +
                               std::to_string(fetch_end - 1));
  }
  request.Commands.push_back(s51::MarkerCommand(kStatisticsMarker));
  const s51::Result result = s51::Run(request);
  if (!result.Error.empty()) {
    err << "simulate: " << result.Error << "\n";
    return kRunNotMade;
  }
  const size_t run_end = s51::FindMarker(result.Lines, kRunMarker);
  const size_t statistics_end = s51::FindMarker(result.Lines, kStatisticsMarker, run_end);
  std::vector<uint32_t> fetches;
  if (statistics) {
    fetches = s51::FetchCounts(result.Lines, run_end, statistics_end, fetch_start, fetch_end - fetch_start);
  }

  Trace trace = DecodeTrace(result.InterfaceOutput, plan.WatchedBytes, options.ScanMs, plan.StandIn.Scans);
  if (trace.End == Trace::End::kRunaway && !plan.StandIn.TimerWatchdog) {
    // The check after the last full step found no new scan.
    const size_t full = s51::FullSteps(result.Lines, 0, run_end);
    trace.RunawayInstructions = s51::StepLength(checked, full ? full - 1 : 0);
  }
  // A fault that s51 stopped at ends the run there, whatever ran after it.
  if (const std::optional<s51::FaultStop> fault = s51::FirstFaultStop(result.Lines, 0, run_end, checked)) {
    const uint8_t left[3] = {fault->Probe[0], fault->Probe[1], fault->Probe[2]};
    EndWithFault(trace, standin::ScanOf(left, plan.StandIn.Scans), static_cast<uint16_t>(fault->Pc),
                 fault->Message);
  }
  const uint32_t scans_run = trace.End == Trace::End::kComplete ? plan.StandIn.Scans : trace.LastScan + 1;
  const TraceRows rows = RowsOf(trace, plan.Signals, scans_run, options.EveryScan);
  const std::string header = Header(program, plan, options, models);
  out << header;
  if (!options.Quiet) out << TextTable(rows);
  const std::string base = program.Options.ProgramName;
  bool written = WriteTraceFile(files, options.Csv, base + ".CSV", CsvText(rows), err);
  // The files a viewer shows name the model too, in their own header.
  constexpr const char* kModelLabel =
      "routines follow the built-in firmware model (--model=firmware), an assumption, not the logic's firmware";
  std::string vcd = VcdText(rows, ProgramFile(program).substr(0, ProgramFile(program).size() - 4));
  std::string title = header.substr(0, header.find('\n'));
  if (options.FirmwareModel) {
    vcd.insert(vcd.find('\n') + 1, std::string("$comment ") + kModelLabel + " $end\n");
    title += "; firmware model (assumed)";  // the title has one line of the diagram's width
  }
  written &= WriteTraceFile(files, options.Vcd, base + ".VCD", vcd, err);
  written &= WriteTraceFile(files, options.Svg, base + ".SVG", SvgText(rows, title), err);
  for (const std::string& note : CallNotes(trace, program, fetches, plan.StandIn.Stubs)) out << note << "\n";
  if (!options.FirmwareModel) {
    for (const std::string& note : UndrivenFlagNotes(program, stimulus, forces)) out << note << "\n";
  }
  if (options.Coverage) {
    for (const std::string& note : CoverageNotes(program, fetches)) out << note << "\n";
  }
  int code = written ? kRunPassed : kRunNotMade;
  std::string ended = EndMessage(trace, program);
  if (trace.End == Trace::End::kCut) {
    const s51::Stop stop = s51::LastStop(result.Lines, 0, run_end);
    if (stop.Found && (!plan.StandIn.Banked || stop.Pc < standin::kWindowStart)) {
      char pc[16];
      std::snprintf(pc, sizeof pc, "0x%04X", stop.Pc);
      ended = PlaceOf(program, stop.Pc) + ": error: the simulator stopped at PC " + pc + ": " + stop.Reason;
    }
  }
  if (!ended.empty()) {
    err << ended << "\n";
    code = kRunFailed;
  }
  ModelInRun model{plan.StandIn.Models, ModelTookPart(program, fetches, plan.StandIn.Models)};
  const std::vector<std::string> failures =
      CheckExpectations(stimulus, trace, program, fetches, forces, options.FirmwareModel ? &model : nullptr);
  for (const std::string& f : failures) err << f << "\n";
  if (!failures.empty()) code = kRunFailed;
  if (!stimulus.Expects.empty()) {
    out << stimulus.Expects.size() - failures.size() << " of " << stimulus.Expects.size()
        << " expectations hold\n";
  }
  return code;
}
