// The SVG timing diagram: values only where they fit, and a time axis.
#include "simulator/trace_writers.h"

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

}  // namespace
