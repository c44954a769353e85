#include "simulator/runner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <tuple>

#include "simulator/firmware/firmware_model.h"
#include "simulator/logic_mode.h"
#include "simulator/model_notes.h"
#include "simulator/program/compiled_program.h"
#include "simulator/report.h"
#include "simulator/routine_models.h"
#include "simulator/run_plan.h"
#include "simulator/s51/s51_session.h"
#include "simulator/s51/scratch_folder.h"
#include "simulator/stand_in/stand_in.h"
#include "simulator/step_mode.h"
#include "simulator/trace/trace.h"
#include "simulator/trace/trace_writers.h"

namespace {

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

// What a run reads: the program, its stimulus and operands, the routine models.
struct RunInputs {
  CompiledProgram Program;
  Stimulus Stimulus_;
  std::string StimulusPath;
  std::vector<Assignment> Forces;
  std::vector<OperandRef> Watch;
  RoutineModels Models;
};

// Each step below prints its message and returns false when the run cannot be made.
bool ReadRoutineModels(const RunOptions& options, FileSystem& files, const std::string& scratch,
                       RunInputs& in, std::ostream& err) {
  std::vector<ModelSource> sources;
  for (const std::string& path : options.RoutineModels) {
    std::optional<std::string> text = files.ReadFile(path);
    if (!text) {
      err << "simulate: cannot read the routine model " << path << "\n";
      return false;
    }
    sources.push_back({path, *text});
  }
  in.Models = AssembleRoutineModels(sources, in.Program.Options.EntryPointTable, scratch, options.Sdas8051,
                                    options.Sdld);
  if (in.Models.Error.empty()) return true;
  err << "simulate: " << in.Models.Error << "\n";
  return false;
}

bool ReadInputs(const RunOptions& options, FileSystem& files, const std::string& scratch, RunInputs& in,
                std::ostream& err) {
  in.Program = CompileForRun(options.CompileTail, files);
  if (!in.Program.Errors.empty()) {
    err << in.Program.Errors << "simulate: the program did not compile\n";
    return false;
  }
  CheckObjectFile(in.Program, files, err);
  if (!ReadStimulus(options, in.Program, files, &in.Stimulus_, &in.StimulusPath, err)) return false;
  if (!TraceFilesAllowed(options, in.Program, in.StimulusPath, files, err)) return false;
  if (!ParseCommandLineOperands(options, in.Program, &in.Forces, &in.Watch, err)) return false;
  in.Forces.insert(in.Forces.end(), in.Stimulus_.Forces.begin(), in.Stimulus_.Forces.end());
  in.Watch.insert(in.Watch.end(), in.Stimulus_.Watch.begin(), in.Stimulus_.Watch.end());
  return ReadRoutineModels(options, files, scratch, in, err);
}

bool PlanAndBuild(const RunOptions& options, const RunInputs& in, RunPlan& plan, standin::Image& stand_in,
                  std::ostream& err) {
  plan = PlanRun(in.Program, in.Stimulus_, in.Forces, in.Watch, options, in.Models.Covered);
  if (!plan.Error.empty()) {
    err << (plan.Error.find(": error: ") == std::string::npos ? "simulate: " : "") << plan.Error << "\n";
    return false;
  }
  for (const std::string& w : plan.Warnings) err << "simulate: warning: " << w << "\n";
  stand_in = standin::Build(plan.StandIn);
  if (!stand_in.Error.empty()) {
    err << "simulate: " << stand_in.Error << "\n";
    return false;
  }
  if (options.Coverage && plan.ProgramCode.size() > 1) {
    err << "simulate: --coverage needs the program's code in one bank: s51 counts fetches per code address, "
           "summed over the banks\n";
    return false;
  }
  return true;
}

// The stand-in, the program and the models loaded; memory filled; the
// stand-in's input ready at the simulator interface.
s51::Request RequestFor(const RunOptions& options, const RunPlan& plan, const standin::Image& stand_in,
                        const RoutineModels& models) {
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
  return request;
}

// A virtual logic in real time: a new compile may change the program's
// code, not what the stand-in was built for.
int RunLogicMode(const RunOptions& options, const RunOptions& planned, const RunInputs& in,
                 const RunPlan& plan, const standin::Image& stand_in, const s51::Request& request,
                 FileSystem& files, std::ostream& out, std::ostream& err) {
  auto recompile = [&](std::vector<CodeLoad>* code) -> std::string {
    const CompiledProgram again = CompileForRun(options.CompileTail, files);
    if (!again.Errors.empty()) return "it did not compile:\n" + again.Errors;
    const RunPlan replan = PlanRun(again, in.Stimulus_, in.Forces, in.Watch, planned, in.Models.Covered);
    if (!replan.Error.empty()) return replan.Error;
    const standin::Image image = standin::Build(replan.StandIn);
    if (replan.SwitchesBanks || plan.SwitchesBanks || image.Code != stand_in.Code ||
        image.Table != stand_in.Table || replan.WatchedBytes != plan.WatchedBytes)
      return "it needs another stand-in (other operands, routines or banks): start simulate again";
    *code = replan.ProgramCode;
    return "";
  };
  const CompiledProgram& program = in.Program;
  const std::string header = Header(program, plan, options, in.Models);
  const std::string first = "simulate: " + ProgramFile(program) + ", " +
                            std::to_string(program.Options.ProgramModel) + "-KB model, scans of " +
                            std::to_string(options.ScanMs) + " ms, a virtual logic in real time\n";
  const std::string object =
      files.Locate(program.Options.ProgramName + ".OBJ").value_or(program.Options.ProgramName + ".OBJ");
  return RunLogic({request, stand_in.ScanEnd, &plan, &program, &in.Stimulus_, &options,
                   first + header.substr(header.find('\n') + 1), recompile, object},
                  files, out, err);
}

// s51 counts fetches per code address, whatever bank is shown: the counts
// name statements only while the code lies in one bank. They also count
// every routine call, past the recorded ones.
s51::ProgramRun BatchRunFor(const RunPlan& plan, const standin::Image& stand_in) {
  s51::ProgramRun run;
  run.Checked.Halts = stand_in.Halts;
  for (int i = 0; i < 3; ++i) run.Checked.Probe.push_back(static_cast<uint8_t>(standin::kScansLeftRam + i));
  run.Plain = plan.StandIn.TimerWatchdog;
  if (plan.ProgramCode.size() == 1) {
    run.FetchFrom = plan.ProgramCode.front().Address;
    run.FetchTo = run.FetchFrom + static_cast<uint32_t>(plan.ProgramCode.front().Bytes.size());
  }
  return run;
}

// The stand-in's records, ended where s51 stopped the program for a fault,
// whatever ran after it.
Trace TraceOf(const s51::Result& result, const s51::ProgramRun& run, const s51::ProgramRunReply& reply,
              const RunPlan& plan, uint32_t scan_ms) {
  Trace trace = DecodeTrace(result.InterfaceOutput, plan.WatchedBytes, scan_ms, plan.StandIn.Scans);
  // The check after the last full step found no new scan.
  if (trace.End == Trace::End::kRunaway && !run.Plain) trace.RunawayInstructions = reply.LastFullStep;
  if (reply.Fault) {
    const uint8_t left[3] = {reply.Fault->Probe[0], reply.Fault->Probe[1], reply.Fault->Probe[2]};
    EndWithFault(trace, standin::ScanOf(left, plan.StandIn.Scans), static_cast<uint16_t>(reply.Fault->Pc),
                 reply.Fault->Message);
  }
  return trace;
}

bool WriteTraceFiles(const RunOptions& options, const CompiledProgram& program, const TraceRows& rows,
                     const std::string& header, FileSystem& files, std::ostream& err) {
  const std::string base = program.Options.ProgramName;
  bool written = WriteTraceFile(files, options.Csv, base + ".CSV", CsvText(rows), err);
  // The files a viewer shows name the model too, in their own header.
  constexpr const char* kModelLabel =
      "routines follow the built-in firmware model (--model=firmware), an assumption, not the logic's firmware";
  const std::string name = ProgramFile(program);
  std::string vcd = VcdText(rows, name.substr(0, name.size() - 4));
  std::string title = header.substr(0, header.find('\n'));
  if (options.FirmwareModel) {
    vcd.insert(vcd.find('\n') + 1, std::string("$comment ") + kModelLabel + " $end\n");
    title += "; firmware model (assumed)";  // the title has one line of the diagram's width
  }
  written &= WriteTraceFile(files, options.Vcd, base + ".VCD", vcd, err);
  written &= WriteTraceFile(files, options.Svg, base + ".SVG", SvgText(rows, title), err);
  return written;
}

void PrintNotes(const RunOptions& options, const RunInputs& in, const Trace& trace,
                const std::vector<uint32_t>& fetches, const RunPlan& plan, std::ostream& out) {
  for (const std::string& note : CallNotes(trace, in.Program, fetches, plan.StandIn.Stubs))
    out << note << "\n";
  if (!options.FirmwareModel) {
    for (const std::string& note : UndrivenFlagNotes(in.Program, in.Stimulus_, in.Forces))
      out << note << "\n";
  }
  if (options.Coverage) {
    for (const std::string& note : CoverageNotes(in.Program, fetches)) out << note << "\n";
  }
}

// Why the run ended early, or "": a stop of s51's own, in code it can name,
// is told by its PC.
std::string EndOfRun(const Trace& trace, const CompiledProgram& program, const s51::Stop& stop,
                     const RunPlan& plan) {
  if (trace.End != Trace::End::kCut || !stop.Found ||
      (plan.StandIn.Banked && stop.Pc >= standin::kWindowStart))
    return EndMessage(trace, program);
  char pc[16];
  std::snprintf(pc, sizeof pc, "0x%04X", stop.Pc);
  return PlaceOf(program, stop.Pc) + ": error: the simulator stopped at PC " + pc + ": " + stop.Reason;
}

// Prints the failed expectations and how many held; false when one failed.
bool CheckStimulus(const RunOptions& options, const RunInputs& in, const Trace& trace,
                   const std::vector<uint32_t>& fetches, const RunPlan& plan, std::ostream& out,
                   std::ostream& err) {
  ModelInRun model{plan.StandIn.Models, ModelTookPart(in.Program, fetches, plan.StandIn.Models)};
  const std::vector<std::string> failures = CheckExpectations(
      in.Stimulus_, trace, in.Program, fetches, in.Forces, options.FirmwareModel ? &model : nullptr);
  for (const std::string& f : failures) err << f << "\n";
  const size_t expects = in.Stimulus_.Expects.size();
  if (expects) out << expects - failures.size() << " of " << expects << " expectations hold\n";
  return failures.empty();
}

int ReportRun(const RunOptions& options, const RunInputs& in, const RunPlan& plan, const Trace& trace,
              const s51::ProgramRunReply& reply, FileSystem& files, std::ostream& out, std::ostream& err) {
  const uint32_t scans_run = trace.End == Trace::End::kComplete ? plan.StandIn.Scans : trace.LastScan + 1;
  const TraceRows rows = RowsOf(trace, plan.Signals, scans_run, options.EveryScan);
  const std::string header = Header(in.Program, plan, options, in.Models);
  out << header;
  if (!options.Quiet) out << TextTable(rows);
  int code = WriteTraceFiles(options, in.Program, rows, header, files, err) ? kRunPassed : kRunNotMade;
  PrintNotes(options, in, trace, reply.Fetches, plan, out);
  if (const std::string ended = EndOfRun(trace, in.Program, reply.LastStop, plan); !ended.empty()) {
    err << ended << "\n";
    code = kRunFailed;
  }
  if (!CheckStimulus(options, in, trace, reply.Fetches, plan, out, err)) code = kRunFailed;
  return code;
}

}  // namespace

int RunSimulation(const RunOptions& options, FileSystem& files, std::ostream& out, std::ostream& err) {
  std::istringstream no_input;
  return RunSimulation(options, files, no_input, out, err);
}

int RunSimulation(const RunOptions& options, FileSystem& files, std::istream& in, std::ostream& out,
                  std::ostream& err) {
  ScratchFolder scratch;
  RunInputs inputs;
  if (!ReadInputs(options, files, scratch.path(), inputs, err)) return kRunNotMade;
  RunOptions planned = options;
  if (!options.Logic.empty()) planned.TimeMs = LogicPlanMs(options);
  RunPlan plan;
  standin::Image stand_in;
  if (!PlanAndBuild(planned, inputs, plan, stand_in, err)) return kRunNotMade;
  s51::Request request = RequestFor(options, plan, stand_in, inputs.Models);
  if (!options.Logic.empty())
    return RunLogicMode(options, planned, inputs, plan, stand_in, request, files, out, err);
  if (options.Step) {
    out << Header(inputs.Program, plan, options, inputs.Models);
    return RunSteps(request, stand_in.ScanEnd, options.ScanMs, plan, inputs.Program, in, out, err);
  }
  const s51::ProgramRun run = BatchRunFor(plan, stand_in);
  request.Commands = s51::ProgramRunCommands(run, options.TimeLimitSeconds);
  const s51::Result result = s51::Run(request);
  if (!result.Error.empty()) {
    err << "simulate: " << result.Error << "\n";
    return kRunNotMade;
  }
  const s51::ProgramRunReply reply = s51::ReadProgramRun(result.Lines, run);
  const Trace trace = TraceOf(result, run, reply, plan, options.ScanMs);
  return ReportRun(options, inputs, plan, trace, reply, files, out, err);
}
