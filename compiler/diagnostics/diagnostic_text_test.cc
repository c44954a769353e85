#include "compiler/diagnostics/diagnostic_text.h"

#include <gtest/gtest.h>

#include "compiler/diagnostics/json_text.h"

namespace {

TEST(DiagnosticLines, PlaceSeverityTextRuleAndNotes) {
  struct Case {
    Diagnostic D;
    const char* Lines;
  };
  const Case cases[] = {
      {{{"P.PRG", 3, 7}, Severity::kError, "Instruction not valid", {}, ""},
       "P.PRG:3:7: error: Instruction not valid\n"},
      {{{"P.PRG", 9, 0}, Severity::kError, "Missing instruction END program", {}, ""},
       "P.PRG:9: error: Missing instruction END program\n"},
      {{{"P.PRG", 0, 0}, Severity::kError, "x", {}, ""}, "P.PRG: error: x\n"},
      {{{"sub/P.PRG", 5, 1},
        Severity::kWarning,
        "M.0.1 is written by a second OUT",
        {{{"sub/PART.PRG", 2, 5}, "first written here"}},
        "double-coil"},
       "sub/P.PRG:5:1: warning: M.0.1 is written by a second OUT [-Wdouble-coil]\n"
       "sub/PART.PRG:2:5: note: first written here\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DiagnosticLines(c.D), c.Lines);
}

TEST(JsonText, StringsAndFileUris) {
  EXPECT_EQ(JsonString("Use syntax:   LD bit   'comment"), "\"Use syntax:   LD bit   'comment\"");
  EXPECT_EQ(JsonString("a\"b\\c\r\n\x01"), "\"a\\\"b\\\\c\\u000d\\u000a\\u0001\"");
  // 8-bit source text is read as Latin-1, so the log stays valid UTF-8.
  EXPECT_EQ(JsonString("caf\xe9"), "\"caf\\u00e9\"");
  EXPECT_EQ(FileUri("04_include.PRG"), "04_include.PRG");
  EXPECT_EQ(FileUri("my work/P#1.PRG"), "my%20work/P%231.PRG");
  EXPECT_EQ(FileUri("/tmp/x/P.PRG"), "file:///tmp/x/P.PRG");
  EXPECT_EQ(FileUri("C:\\WORK\\P.PRG"), "file:///C:/WORK/P.PRG");
  EXPECT_EQ(FileUri("sub\\P.PRG"), "sub/P.PRG");
}

}  // namespace
