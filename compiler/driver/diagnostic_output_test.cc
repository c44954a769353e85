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

}  // namespace
