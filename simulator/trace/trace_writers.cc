#include "simulator/trace/trace_writers.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string ValueText(const Signal&, uint32_t value) { return std::to_string(value); }

std::string Column(const Signal& s) { return s.Operand.Name + (s.Forced ? "*" : ""); }

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

bool AnyForced(const TraceRows& rows) {
  return std::any_of(rows.Signals.begin(), rows.Signals.end(), [](const Signal& s) { return s.Forced; });
}

// VCD identifiers: printable characters from '!' on, two when needed.
std::string VcdId(size_t i) {
  constexpr size_t kChars = 94;
  std::string id(1, static_cast<char>('!' + i % kChars));
  if (i >= kChars) id += static_cast<char>('!' + i / kChars - 1);
  return id;
}

std::string Binary(uint32_t value, int bits) {
  std::string text;
  for (int b = bits - 1; b >= 0; --b) text += (value >> b & 1) ? '1' : '0';
  const size_t first = text.find('1');
  return first == std::string::npos ? "0" : text.substr(first);
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == '<') out += "&lt;";
    else if (ch == '>') out += "&gt;";
    else if (ch == '&') out += "&amp;";
    else out += ch;
  }
  return out;
}

// Monospace 12 px: the width of a digit, and the room left of a value.
constexpr double kCharWidth = 7.3, kTextPad = 3;
constexpr int kMaxAxisLabels = 8;

// The time between two labels of the axis: 1, 2 or 5 times a power of ten
// ms, the smallest that keeps the labels at most kMaxAxisLabels.
uint64_t AxisStep(double end_ms) {
  for (uint64_t power = 1;; power *= 10) {
    for (uint64_t factor : {1, 2, 5}) {
      if (end_ms / static_cast<double>(power * factor) <= kMaxAxisLabels) return power * factor;
    }
  }
}

std::string TimeLabel(uint64_t ms, uint64_t step) {
  if (step % 1000) return std::to_string(ms) + " ms";
  return std::to_string(ms / 1000) + " s";
}

}  // namespace

TraceRows RowsOf(const Trace& trace, const std::vector<Signal>& signals, uint32_t scans, bool every_scan) {
  TraceRows rows;
  rows.Signals = signals;
  rows.ScanMs = trace.ScanMs;
  rows.Scans = scans;
  ValueCursor cursor(trace);
  std::vector<uint32_t> last;
  size_t next_change = 0;
  for (uint32_t scan = 0; scan < scans; ++scan) {
    // Skip quiet stretches without visiting every scan.
    const bool changed_here = next_change < trace.Changes.size() && trace.Changes[next_change].Scan == scan;
    if (!every_scan && scan > 0 && !changed_here) {
      if (next_change >= trace.Changes.size()) break;
      scan = trace.Changes[next_change].Scan - 1;
      continue;
    }
    cursor.After(scan);
    while (next_change < trace.Changes.size() && trace.Changes[next_change].Scan <= scan) ++next_change;
    std::vector<uint32_t> values;
    for (const Signal& s : signals) values.push_back(cursor.Value(s.Operand));
    if (every_scan || scan == 0 || values != last) rows.Rows.push_back({scan, values});
    last = values;
  }
  return rows;
}

std::string TextTable(const TraceRows& rows) {
  std::vector<size_t> widths;
  std::string text = Padded("time ms", 10) + Padded("scan", 8);
  for (const Signal& s : rows.Signals) {
    widths.push_back(std::max<size_t>(Column(s).size() + 2, 6));
    text += Padded(Column(s), widths.back());
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  text += "\n";
  for (const TraceRows::Row& row : rows.Rows) {
    std::string line = Padded(std::to_string(static_cast<uint64_t>(row.Scan) * rows.ScanMs), 10) +
                       Padded(std::to_string(row.Scan), 8);
    for (size_t i = 0; i < row.Values.size(); ++i)
      line += Padded(ValueText(rows.Signals[i], row.Values[i]), widths[i]);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  if (AnyForced(rows)) text += "* forced: written before and after every scan\n";
  return text;
}

std::string CsvText(const TraceRows& rows) {
  std::string text = "time_ms,scan";
  for (const Signal& s : rows.Signals) text += "," + Column(s);
  text += "\n";
  for (const TraceRows::Row& row : rows.Rows) {
    text += std::to_string(static_cast<uint64_t>(row.Scan) * rows.ScanMs) + "," + std::to_string(row.Scan);
    for (size_t i = 0; i < row.Values.size(); ++i) text += "," + ValueText(rows.Signals[i], row.Values[i]);
    text += "\n";
  }
  return text;
}

std::string VcdText(const TraceRows& rows, const std::string& scope) {
  std::string text = "$comment simulated scans of " + std::to_string(rows.ScanMs) + " ms $end\n";
  text += "$timescale 1ms $end\n$scope module " + scope + " $end\n";
  for (size_t i = 0; i < rows.Signals.size(); ++i) {
    const Signal& s = rows.Signals[i];
    const int bits = s.Operand.IsBit() ? 1 : 8 * s.Operand.Width;
    // Viewers read '.' as a step down the hierarchy: M.0.1 is shown as M_0_1.
    std::string name = s.Operand.Name;
    std::replace(name.begin(), name.end(), '.', '_');
    std::replace(name.begin(), name.end(), ':', '_');
    text += "$var wire " + std::to_string(bits) + " " + VcdId(i) + " " + name + (s.Forced ? "_forced" : "") +
            " $end\n";
  }
  text += "$upscope $end\n$enddefinitions $end\n";
  std::vector<uint32_t> last;
  for (const TraceRows::Row& row : rows.Rows) {
    text += "#" + std::to_string(static_cast<uint64_t>(row.Scan) * rows.ScanMs) + "\n";
    if (last.empty()) text += "$dumpvars\n";
    for (size_t i = 0; i < row.Values.size(); ++i) {
      if (!last.empty() && last[i] == row.Values[i]) continue;
      const Signal& s = rows.Signals[i];
      if (s.Operand.IsBit()) text += std::to_string(row.Values[i]) + VcdId(i) + "\n";
      else text += "b" + Binary(row.Values[i], 8 * s.Operand.Width) + " " + VcdId(i) + "\n";
    }
    if (last.empty()) text += "$end\n";
    last = row.Values;
  }
  text += "#" + std::to_string(static_cast<uint64_t>(rows.Scans) * rows.ScanMs) + "\n";
  return text;
}

namespace {

// The diagram's geometry: one row per signal, time from left to right.
struct SvgLayout {
  static constexpr int kLeft = 140, kWidth = 800, kRowHeight = 34, kTop = 40, kHigh = 8, kLow = 26;
  double EndMs = 1;
  uint32_t ScanMs = 10;
  double X(uint32_t scan) const { return kLeft + kWidth * (static_cast<double>(scan) * ScanMs / EndMs); }
  static int Top(size_t row) { return kTop + kRowHeight * static_cast<int>(row); }
};

// A byte operand's segment: a box, and its value where the box holds it.
std::string SvgValueBox(uint32_t value, double from, double to, int top) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer,
                "<rect x=\"%.1f\" y=\"%d\" width=\"%.1f\" height=\"%d\" fill=\"none\" stroke=\"#226\"/>",
                from, top + SvgLayout::kHigh, std::max(0.5, to - from), SvgLayout::kLow - SvgLayout::kHigh);
  std::string svg = buffer;
  const std::string digits = std::to_string(value);
  if (to - from >= kCharWidth * static_cast<double>(digits.size()) + 2 * kTextPad) {
    std::snprintf(buffer, sizeof buffer, "<text x=\"%.1f\" y=\"%d\">%s</text>", from + kTextPad,
                  top + SvgLayout::kLow - 5, digits.c_str());
    svg += buffer;
  }
  return svg + "\n";
}

// Signal i: its name, then a line for a bit or boxes for a byte operand,
// one segment per run of equal values.
std::string SvgSignal(const TraceRows& rows, size_t i, const SvgLayout& layout) {
  char buffer[256];
  const Signal& s = rows.Signals[i];
  const int top = SvgLayout::Top(i);
  std::snprintf(buffer, sizeof buffer, "<text x=\"10\" y=\"%d\">%s</text>\n", top + SvgLayout::kLow - 4,
                XmlEscaped(Column(s)).c_str());
  std::string svg = buffer, path;
  for (size_t r = 0; r < rows.Rows.size(); ++r) {
    const uint32_t value = rows.Rows[r].Values[i];
    if (r > 0 && rows.Rows[r - 1].Values[i] == value) continue;
    size_t until = r + 1;
    while (until < rows.Rows.size() && rows.Rows[until].Values[i] == value) ++until;
    const double from = layout.X(rows.Rows[r].Scan);
    const double to =
        until < rows.Rows.size() ? layout.X(rows.Rows[until].Scan) : SvgLayout::kLeft + SvgLayout::kWidth;
    if (!s.Operand.IsBit()) {
      svg += SvgValueBox(value, from, to, top);
      continue;
    }
    const int y = top + (value ? SvgLayout::kHigh : SvgLayout::kLow);
    if (path.empty()) std::snprintf(buffer, sizeof buffer, "M%.1f %d H%.1f", from, y, to);
    else std::snprintf(buffer, sizeof buffer, " V%d H%.1f", y, to);
    path += buffer;
  }
  if (!path.empty()) svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"#262\" stroke-width=\"2\"/>\n";
  return svg;
}

std::string SvgAxis(const TraceRows& rows, const SvgLayout& layout) {
  char buffer[256];
  std::string svg;
  const int axis = SvgLayout::Top(rows.Signals.size()) + 12;
  const uint64_t step = AxisStep(layout.EndMs);
  for (uint64_t t = 0; static_cast<double>(t) <= layout.EndMs; t += step) {
    const double at = SvgLayout::kLeft + SvgLayout::kWidth * (static_cast<double>(t) / layout.EndMs);
    std::snprintf(buffer, sizeof buffer,
                  "<line x1=\"%.1f\" y1=\"%d\" x2=\"%.1f\" y2=\"%d\" stroke=\"#999\"/>"
                  "<text x=\"%.1f\" y=\"%d\" text-anchor=\"%s\">%s</text>\n",
                  at, axis - 12, at, axis - 8, at, axis + 4, t == 0 ? "start" : "middle",
                  TimeLabel(t, step).c_str());
    svg += buffer;
  }
  return svg;
}

}  // namespace

std::string SvgText(const TraceRows& rows, const std::string& title) {
  SvgLayout layout;
  layout.EndMs = std::max<double>(1, static_cast<double>(rows.Scans) * rows.ScanMs);
  layout.ScanMs = rows.ScanMs;
  const int height = SvgLayout::Top(rows.Signals.size()) + 30;
  char buffer[256];
  std::snprintf(
      buffer, sizeof buffer,
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" font-family=\"monospace\" "
      "font-size=\"12\">\n",
      SvgLayout::kLeft + SvgLayout::kWidth + 20, height);
  std::string svg = buffer;
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += "<text x=\"10\" y=\"20\">" + XmlEscaped(title) + "</text>\n";
  for (size_t i = 0; i < rows.Signals.size(); ++i) svg += SvgSignal(rows, i, layout);
  return svg + SvgAxis(rows, layout) + "</svg>\n";
}
