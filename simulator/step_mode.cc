#include "simulator/step_mode.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>

#include "simulator/report.h"
#include "simulator/runner.h"
#include "simulator/trace/trace.h"
#include "simulator/trace/trace_writers.h"

namespace {

std::string Hex4(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// The second line of a table of one row: the row itself.
std::string RowLine(const std::string& table) {
  const size_t from = table.find('\n') + 1;
  return table.substr(from, table.find('\n', from) - from);
}

// The scan that the stand-in or s51 stopped before its end: the stand-in's
// records say why, as in a batch run, or s51 stopped at a fault of the
// program in this scan.
void ReportStoppedScan(const s51::Console& console, const std::vector<std::string>& reply,
                       const s51::Stop& stop, uint32_t scan, uint32_t scan_ms, const RunPlan& plan,
                       const CompiledProgram& program, std::ostream& err) {
  std::ifstream records(console.InterfaceFile(), std::ios::binary);
  const std::string stream((std::istreambuf_iterator<char>(records)), std::istreambuf_iterator<char>());
  Trace trace = DecodeTrace(stream, plan.WatchedBytes, scan_ms, plan.StandIn.Scans);
  if (const std::optional<s51::FaultStop> fault = s51::FirstFaultStop(reply, 0, reply.size(), {}))
    EndWithFault(trace, scan, static_cast<uint16_t>(fault->Pc), fault->Message);
  const std::string ended = EndMessage(trace, program);
  if (!ended.empty()) err << ended << "\n";
  else
    err << "error: in scan " << scan << " the simulator stopped at PC " << Hex4(stop.Pc) << ": "
        << stop.Reason << "\n";
}

// The row of one scan, from the watched bytes its reply shows.
std::string ScanRow(const std::vector<std::string>& reply, uint32_t scan, TraceRows& rows,
                    const RunPlan& plan) {
  Trace trace;
  trace.Bytes = plan.WatchedBytes;
  const std::vector<std::optional<uint8_t>> bytes = s51::DumpedBytes(reply, plan.WatchedBytes);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i]) trace.Changes.push_back({scan, static_cast<uint16_t>(i), *bytes[i]});
  }
  ValueCursor cursor(trace);
  cursor.After(scan);
  TraceRows::Row row{scan, {}};
  for (const Signal& s : plan.Signals) row.Values.push_back(cursor.Value(s.Operand));
  rows.Rows = {row};
  return RowLine(TextTable(rows));
}

}  // namespace

int RunSteps(s51::Request request, uint16_t scan_end, uint32_t scan_ms, const RunPlan& plan,
             const CompiledProgram& program, std::istream& in, std::ostream& out, std::ostream& err) {
  request.Commands = {s51::BreakCommand(scan_end)};
  std::string error;
  bool missing = false;
  const std::unique_ptr<s51::Console> console = s51::Console::Open(request, &error, &missing);
  if (!console) {
    err << "simulate: " << error << "\n";
    return kRunNotMade;
  }
  const std::string step_file = console->WriteScript("step.txt", s51::ScanCommands(plan.WatchedBytes));
  TraceRows rows;
  rows.Signals = plan.Signals;
  rows.ScanMs = scan_ms;
  out << TextTable(rows) << std::flush;
  for (uint32_t scan = 0; scan < plan.StandIn.Scans; ++scan) {
    std::string line;
    if (!std::getline(in, line) || line == "q") break;
    const std::optional<std::vector<std::string>> reply = console->Exec(step_file);
    if (!reply) {
      err << "simulate: at scan " << scan << " the simulator did not answer\n";
      return kRunNotMade;
    }
    if (std::string load_error = console->LoadError(); scan == 0 && !load_error.empty()) {
      err << "simulate: " << load_error << "\n";
      return kRunNotMade;
    }
    const s51::Stop stop = s51::LastStop(*reply, 0, reply->size());
    if (!stop.Found || stop.Pc != scan_end) {
      ReportStoppedScan(*console, *reply, stop, scan, scan_ms, plan, program, err);
      return kRunFailed;
    }
    out << ScanRow(*reply, scan, rows, plan) << "\n" << std::flush;
  }
  return kRunPassed;
}
