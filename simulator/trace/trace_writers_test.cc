// The trace's rows and their writers: the SVG timing diagram shows values only
// where they fit and a time axis; CSV and VCD hold the same rows.
#include "simulator/trace/trace_writers.h"

#include <gtest/gtest.h>

namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(SvgText, ValuesOnlyWhereTheyFitAndAnAxisWithSteps) {
  TraceRows rows;
  OperandRef byte;
  byte.Name = "M.10";
  byte.Address = 0x900A;
  rows.Signals = {{byte, false}};
  rows.ScanMs = 10;
  rows.Scans = 1000;  // 10 s over 800 px: a scan is 0.8 px
  // 100 wide for 500 scans, then 201, 202, 203 for a scan each, then 204.
  rows.Rows = {{0, {100}}, {500, {201}}, {501, {202}}, {502, {203}}, {503, {204}}};
  const std::string svg = SvgText(rows, "T");
  EXPECT_NE(svg.find(">100</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">204</text>"), std::string::npos) << svg;
  for (const char* squeezed : {">201<", ">202<", ">203<"}) EXPECT_EQ(svg.find(squeezed), std::string::npos);
  EXPECT_EQ(Count(svg, "<rect x="), 5u);  // every segment is drawn
  for (const char* label : {">0 s<", ">2 s<", ">4 s<", ">6 s<", ">8 s<", ">10 s<"})
    EXPECT_NE(svg.find(label), std::string::npos) << label << "\n" << svg;
}

TEST(SvgText, AShortRunKeepsMilliseconds) {
  TraceRows rows;
  rows.ScanMs = 10;
  rows.Scans = 7;  // 70 ms: labels every 10 ms
  const std::string svg = SvgText(rows, "T");
  for (const char* label : {">0 ms<", ">30 ms<", ">70 ms<"})
    EXPECT_NE(svg.find(label), std::string::npos) << label << "\n" << svg;
  EXPECT_EQ(svg.find(">80 ms<"), std::string::npos);
}

// A bit and a forced word from one trace: rows after scan 0 and after each
// change (every scan when asked), and the same rows as CSV and VCD.
struct WriterFixture {
  Trace trace;
  std::vector<Signal> signals;
  WriterFixture() {
    OperandRef bit;
    bit.Name = "M.0.1";
    bit.Address = 0x9000;
    bit.Bit = 1;
    OperandRef word;
    word.Name = "M.10:2";
    word.Address = 0x900A;
    word.Width = 2;
    signals = {{bit, false}, {word, true}};
    trace.ScanMs = 10;
    trace.Bytes = {0x9000, 0x900A, 0x900B};
    trace.Changes = {{2, 0, 0x02}, {2, 1, 0x34}, {2, 2, 0x12}, {4, 0, 0x00}, {4, 0, 0x02}};
  }
};

TEST(TraceRows, RowsAtScanZeroAndAtEachChange) {
  const WriterFixture f;
  const struct {
    bool EveryScan;
    std::vector<uint32_t> Scans;
  } cases[] = {{false, {0, 2}}, {true, {0, 1, 2, 3, 4, 5}}};
  for (const auto& c : cases) {
    const TraceRows rows = RowsOf(f.trace, f.signals, 6, c.EveryScan);
    std::vector<uint32_t> scans;
    for (const TraceRows::Row& row : rows.Rows) scans.push_back(row.Scan);
    EXPECT_EQ(scans, c.Scans) << c.EveryScan;  // scan 4 wrote M.0.1 back to 1: no change
    EXPECT_EQ(rows.Rows.back().Values, (std::vector<uint32_t>{1, 0x1234})) << c.EveryScan;
  }
}

TEST(TraceRows, CsvAndVcdOfTheSameRows) {
  const WriterFixture f;
  const TraceRows rows = RowsOf(f.trace, f.signals, 6, false);
  EXPECT_EQ(CsvText(rows), "time_ms,scan,M.0.1,M.10:2*\n0,0,0,0\n20,2,1,4660\n");
  EXPECT_EQ(VcdText(rows, "P"),
            "$comment simulated scans of 10 ms $end\n"
            "$timescale 1ms $end\n$scope module P $end\n"
            "$var wire 1 ! M_0_1 $end\n$var wire 16 \" M_10_2_forced $end\n"
            "$upscope $end\n$enddefinitions $end\n"
            "#0\n$dumpvars\n0!\nb0 \"\n$end\n"
            "#20\n1!\nb1001000110100 \"\n"
            "#60\n");
}

}  // namespace
