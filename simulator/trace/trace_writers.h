#pragma once
// The trace of a run in four forms, all from the same rows: a text table
// (the default), CSV, a VCD file for waveform viewers, and an SVG timing
// diagram. A row is written after scan 0 and after every scan in which a
// shown value changed (every scan with `every_scan`).
#include <string>
#include <vector>

#include "simulator/trace/trace.h"

struct Signal {
  OperandRef Operand;
  bool Forced = false;
};

struct TraceRows {
  std::vector<Signal> Signals;
  struct Row {
    uint32_t Scan = 0;
    std::vector<uint32_t> Values;  // per signal
  };
  std::vector<Row> Rows;
  uint32_t ScanMs = 10;
  uint32_t Scans = 0;  // scans that ran
};

TraceRows RowsOf(const Trace& trace, const std::vector<Signal>& signals, uint32_t scans, bool every_scan);

std::string TextTable(const TraceRows& rows);
std::string CsvText(const TraceRows& rows);
// `scope` names the module the signals sit in (the program's name).
std::string VcdText(const TraceRows& rows, const std::string& scope);
std::string SvgText(const TraceRows& rows, const std::string& title);
