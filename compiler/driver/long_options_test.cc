#include "compiler/driver/long_options.h"

#include <gtest/gtest.h>

#include "compiler/driver/command_line.h"

namespace {

// What a line sets beyond the logic's options, as one short text.
std::string Shown(const ToolOptions& t) {
  std::string s;
  if (t.Help) s += "help ";
  if (t.Version) s += "version ";
  if (t.Check) s += "check ";
  if (t.Format == DiagnosticsFormat::kSarif) s += "sarif ";
  if (t.Hex != HexVariant::kNone) s += t.Hex == HexVariant::kCode ? "hex=code " : "hex=image ";
  if (t.Xref != XrefFormat::kNone) s += t.Xref == XrefFormat::kJson ? "xref=json " : "xref ";
  if (t.Asm) s += "asm ";
  if (t.NoWarnings) s += "-w ";
  if (t.WarningsAsErrors) s += "-Werror ";
  for (const WarningRow& row : WarningRows())
    if (!t.Warnings.Has(row.Id)) s += "no-" + std::string(row.Name) + " ";
  if (!s.empty()) s.pop_back();
  return s;
}

struct Case {
  const char* Tail;
  const char* Tool;  // nullptr: a usage error
  const char* Name = "PROG";
  int Model = 64;
};

TEST(ReadLongOption, AnywhereOnTheLineBesideTheLogicsOptions) {
  const Case cases[] = {
      {"PROG", ""},
      {"--check PROG", "check"},
      {"PROG --check", "check"},
      {"/K32 --asm /L PROG --xref", "xref asm", "PROG", 32},
      {"--hex PROG", "hex=image"},
      {"--hex=image PROG", "hex=image"},
      {"--hex=code PROG", "hex=code"},
      {"--xref=json PROG", "xref=json"},
      {"--diagnostics-format=sarif PROG", "sarif"},
      {"--diagnostics-format=text PROG", ""},
      {"--help", "help", ""},
      {"--version PROG", "version"},
      {"-w -Werror PROG", "-w -Werror"},
      {"-Wno-double-coil -Wno-unused-label PROG", "no-double-coil no-unused-label"},
      {"-Wno-unreachable -Wunreachable PROG", ""},  // the later word wins
      // Not options of this kind: read as today.
      {"-x PROG", "", "PROG"},
      {"PROG -", "", "-"},
      // Usage errors: unknown words, values not taken, missing values.
      {"--frobnicate PROG", nullptr},
      {"--CHECK PROG", nullptr},
      {"-- PROG", nullptr},
      {"--hex=bin PROG", nullptr},
      {"--hex= PROG", nullptr},
      {"--xref=yaml PROG", nullptr},
      {"--diagnostics-format PROG", nullptr},
      {"--diagnostics-format=json PROG", nullptr},
      {"--asm=yes PROG", nullptr},
      {"--checks PROG", nullptr},
      {"-Wbogus PROG", nullptr},
      {"-W PROG", nullptr},
      {"-Wno- PROG", nullptr},
      {"-Werror=double-coil PROG", nullptr},
      {"--check /K128 PROG", nullptr},
  };
  for (bool slash_paths : {false, true}) {
    for (const Case& c : cases) {
      ParsedCommandLine p = ParseCommandLine(c.Tail, slash_paths);
      EXPECT_EQ(p.UsageError, c.Tool == nullptr) << c.Tail;
      if (p.UsageError || !c.Tool) continue;
      EXPECT_EQ(Shown(p.Options.Tool), c.Tool) << c.Tail;
      EXPECT_EQ(p.Options.ProgramName, c.Name) << c.Tail;
      EXPECT_EQ(p.Options.ProgramModel, c.Model) << c.Tail;
      EXPECT_EQ(p.Options.CommandTail, c.Tail);
    }
  }
}

TEST(ToolOptions, MinusWSilencesEveryWarning) {
  ToolOptions t;
  ASSERT_TRUE(ReadLongOption("-Wdouble-coil", t));
  EXPECT_TRUE(t.Warns(Warning::kDoubleCoil));
  ASSERT_TRUE(ReadLongOption("-w", t));
  EXPECT_FALSE(t.Warns(Warning::kDoubleCoil));
}

TEST(HelpText, ListsEveryWarningAndTheLogicsOptions) {
  const std::string help = HelpText();
  for (const WarningRow& row : WarningRows()) EXPECT_NE(help.find(row.Name), std::string::npos) << row.Name;
  for (const char* word : {"/Kb", "/E", "/X", "/Tnn", "/ZRV", "/L", "--hex[=image|code]", "-Werror"})
    EXPECT_NE(help.find(std::string("\r  ") + word), std::string::npos) << word;
}

}  // namespace
