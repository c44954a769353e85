#include "compiler/driver/diagnostic_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Warnings are held and written together; anything else first writes them,
// so that the order on the standard error is that of the reports.
TEST(DiagnosticOutput, WarningsAreHeldUntilAFlushAnotherDiagnosticABoxOrTheEnd) {
  std::vector<std::string> writes;
  ToolOptions tool;
  DiagnosticOutput out(
      tool, [&writes](std::string_view text) { writes.emplace_back(text); }, true);
  const Diagnostic warning{{"P.PRG", 3, 1}, Severity::kWarning, "w", {}, "unused-label"};
  const Diagnostic error{{"P.PRG", 4, 2}, Severity::kError, "e", {}, ""};
  const std::string w = "P.PRG:3:1: warning: w [-Wunused-label]\n", e = "P.PRG:4:2: error: e\n";

  out.Report(warning);
  out.Report(warning);
  EXPECT_TRUE(writes.empty());
  out.Flush();
  out.Flush();  // nothing held: nothing written
  out.Report(warning);
  out.Report(error);
  out.Report(warning);
  EXPECT_TRUE(out.TakeBox("Found N. 1 errors: view error file P.ERR"));
  out.Report(warning);
  out.Finish(3);
  EXPECT_EQ(writes, (std::vector<std::string>{w + w, w + e, w, w}));
}

// Warnings alike but for place and name come out as each would alone, a
// place without line or column too, and in the order given.
TEST(DiagnosticOutput, AlikeWarningsWriteWhatEachWouldAlone) {
  const Alike alike[] = {{12, 3, "PUMP"}, {7, 0, "VALVE_1"}, {0, 0, ""}, {4294967295u, 65536, "X"}};
  for (const char* rule : {"unused-label", ""}) {
    const DiagnosticView model{
        {"DIR/P.PRG"}, Severity::kWarning, {"operand label ", {}, " is never used"}, rule, {}};
    std::string alone, together;
    ToolOptions tool;
    DiagnosticOutput one(
        tool, [&alone](std::string_view text) { alone += text; }, true);
    DiagnosticOutput all(
        tool, [&together](std::string_view text) { together += text; }, true);
    for (const Alike& a : alike) {
      DiagnosticView d = model;
      d.Place.Line = a.Line;
      d.Place.Column = a.Column;
      d.Text[1] = a.Middle;
      one.Report(d);
    }
    all.ReportAlike(model, alike);
    one.Finish(0);
    all.Finish(0);
    EXPECT_EQ(together, alone);
    EXPECT_NE(alone.find("DIR/P.PRG:12:3: warning: operand label PUMP is never used"), std::string::npos);
  }
}

// A box that says why the run failed is an error line, or in a log an
// error notification of a failed run; the summary of a compile with errors
// is a note of a run that went to its end, and a check-only run, which
// writes no error list, does not point at one.
TEST(DiagnosticOutput, BoxesAsLinesOrNotifications) {
  struct Case {
    bool Sarif, Check;
    BoxKind Kind;
    const char* Box;
    int Exit;
    bool Shown;
    const char* Written;  // the text lines, or pieces of the log
  };
  const char* const kSummary = "Found N. 3 errors: view error file P.ERR";
  const Case cases[] = {
      {false, false, BoxKind::kRun, "Fatal Error (3)", 3, true, "compile: error: Fatal Error (3)\n"},
      {false, true, BoxKind::kRun, "Fatal Error (3)", 3, false, "compile: error: Fatal Error (3)\n"},
      {false, false, BoxKind::kRun, kSummary, 3, true, ""},
      {false, true, BoxKind::kRun, kSummary, 3, false, ""},
      {false, false, BoxKind::kUsage, "bad command line", 4, true, ""},
      {false, true, BoxKind::kUsage, "bad command line", 4, false, "compile: error: bad command line\n"},
      {true, false, BoxKind::kRun, "Fatal Error (3)", 3, false,
       "\"executionSuccessful\":false,\"exitCode\":3,|{\"level\":\"error\",\"message\":{\"text\":\"Fatal Error (3)\"}}"},
      {true, false, BoxKind::kRun, kSummary, 3, false,
       "\"executionSuccessful\":true,|{\"level\":\"note\",\"message\":{\"text\":\"Found N. 3 errors: view error file "
       "P.ERR\"}}"},
      {true, true, BoxKind::kRun, kSummary, 3, false,
       "\"executionSuccessful\":true,|{\"level\":\"note\",\"message\":{\"text\":\"Found N. 3 errors\"}}"},
      {true, false, BoxKind::kUsage, "bad command line", 4, false,
       "\"executionSuccessful\":false,|{\"level\":\"error\",\"message\":{\"text\":\"bad command line\"}}"},
  };
  for (const Case& c : cases) {
    std::string written;
    ToolOptions tool;
    tool.Check = c.Check;
    if (c.Sarif) tool.Format = DiagnosticsFormat::kSarif;
    DiagnosticOutput out(
        tool, [&written](std::string_view text) { written += text; }, true);
    EXPECT_EQ(out.TakeBox(c.Box, c.Kind), c.Shown) << c.Box;
    out.Finish(c.Exit);
    if (!c.Sarif) {
      EXPECT_EQ(written, c.Written) << c.Box;
      continue;
    }
    std::string_view pieces = c.Written;
    for (size_t bar; !pieces.empty();
         pieces.remove_prefix(bar == std::string_view::npos ? pieces.size() : bar + 1)) {
      bar = pieces.find('|');
      EXPECT_NE(written.find(pieces.substr(0, bar)), std::string::npos) << pieces.substr(0, bar) << "\n"
                                                                        << written;
    }
    EXPECT_EQ(written.find("\"results\":[]"), written.rfind("\"results\":")) << written;
  }
}

}  // namespace
