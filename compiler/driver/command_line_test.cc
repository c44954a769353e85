#include "compiler/driver/command_line.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* Tail;
  bool Usage;
  int Model = 64;
  bool E = false, X = false;
  int Terminal = 0;  // 0: off
  bool Zrv = false, Listing = false;
  const char* Name = "";
};

// slash_paths off: the Windows reading of every word.
const Case kCases[] = {
    {"PROG", false, 64, false, false, 0, false, false, "PROG"},
    {"", false, 64, false, false, 0, false, false, ""},
    {"/K32 PROG", false, 32, false, false, 0, false, false, "PROG"},
    {"/K32 /K256 PROG", false, 256, false, false, 0, false, false, "PROG"},
    {"/K256 /K64 PROG", false, 64, false, false, 0, false, false, "PROG"},
    {"/K128 PROG", true},
    {"/K PROG", true},
    {"/K320 PROG", true},
    {"/k32 PROG", true},
    {"/T0 PROG", true},
    {"/T81 PROG", true},
    {"/T PROG", true},
    {"/T2X PROG", true},
    {"/T-5 PROG", true},
    {"/T99999999999999999999 PROG", true},
    {"/T80 PROG", false, 64, false, false, 80, false, false, "PROG"},
    {"/T1 PROG", false, 64, false, false, 1, false, false, "PROG"},
    {"/T020 PROG", false, 64, false, false, 20, false, false, "PROG"},
    {"/Q PROG", true},
    {"/ PROG", true},
    {"/EXTRA PROG", false, 64, true, false, 0, false, false, "PROG"},
    {"/XYZ PROG", false, 64, false, true, 0, false, false, "PROG"},
    {"/LIST PROG", false, 64, false, false, 0, false, true, "PROG"},
    {"/ZRV PROG", false, 64, false, false, 0, true, false, "PROG"},
    {"/ZRVX PROG", true},
    {"/Z PROG", true},
    {"A B", false, 64, false, false, 0, false, false, "B"},
    {"C:\\My Work\\PROG", false, 64, false, false, 0, false, false, "Work\\PROG"},
    // A quoted stretch is one word, quotes dropped; "" is no word at all.
    {"/K32 \"C:\\WORK A\\PROG 1\"", false, 32, false, false, 0, false, false, "C:\\WORK A\\PROG 1"},
    {"C:\\\"WORK A\"\\P \"\"", false, 64, false, false, 0, false, false, "C:\\WORK A\\P"},
    {"\"/E\" \"C:\\A B\\P", false, 64, true, false, 0, false, false, "C:\\A B\\P"},
    {"\"/Q\" P", true},
    {"PROG /K32", false, 32, false, false, 0, false, false, "PROG"},
    {" \t/K64\t\t/E  /X /T20 /ZRV /L   C:\\WORK\\TEST  ", false, 64, true, true, 20, true, true,
     "C:\\WORK\\TEST"},
    // A usage error anywhere spoils the line, whatever else is right.
    {"/K32 /E /Q PROG", true},
    {"/tmp/x/PROG", true},  // without slash paths: an unknown option
};

TEST(ParseCommandLine, EveryRule) {
  for (const Case& c : kCases) {
    ParsedCommandLine p = ParseCommandLine(c.Tail, false);
    EXPECT_EQ(p.UsageError, c.Usage) << c.Tail;
    EXPECT_EQ(p.Options.CommandTail, c.Tail);
    if (c.Usage || p.UsageError) continue;
    const CompileOptions& o = p.Options;
    EXPECT_EQ(o.ProgramModel, c.Model) << c.Tail;
    EXPECT_EQ(o.EntryPointTable, c.E) << c.Tail;
    EXPECT_EQ(o.XMemory, c.X) << c.Tail;
    EXPECT_EQ(o.Terminal, c.Terminal != 0) << c.Tail;
    EXPECT_EQ(o.TerminalLength, c.Terminal) << c.Tail;
    EXPECT_EQ(o.ZrvLogic, c.Zrv) << c.Tail;
    EXPECT_EQ(o.ListingFile, c.Listing) << c.Tail;
    EXPECT_EQ(o.ProgramName, c.Name) << c.Tail;
  }
}

TEST(ParseCommandLine, SlashPathsAreFileNamesWhereSlashSeparatesFolders) {
  struct SlashCase {
    const char* Tail;
    bool Usage;
    const char* Name;
  };
  const SlashCase cases[] = {
      {"/K32 /tmp/x/PROG", false, "/tmp/x/PROG"},
      {"/tmp/PROG /E", false, "/tmp/PROG"},
      {"work/PROG", false, "work/PROG"},
      {"/PROG", true, ""},            // no second '/': still an option word
      {"/K32/ PROG", false, "PROG"},  // a path, then replaced by PROG
      {"/ZRVX PROG", true, ""},
  };
  for (const SlashCase& c : cases) {
    ParsedCommandLine p = ParseCommandLine(c.Tail, true);
    EXPECT_EQ(p.UsageError, c.Usage) << c.Tail;
    if (!c.Usage) {
      EXPECT_EQ(p.Options.ProgramName, c.Name) << c.Tail;
    }
  }
}

TEST(UsageText, LinesJoinedWithCarriageReturns) {
  EXPECT_EQ(UsageText(),
            "Command line:\rCOMPILE /Kb /E /X /Tnn /ZRV FileName\r\rOptions:\r"
            "/Kb    b=32/64/256 select program Kbytes (default: 64)\r"
            "/E     enable Entry-point table for system instructions (default: disabled)\r"
            "/X     enable X memory (default: disabled)\r"
            "/Tnn   enable Terminal logic with nn=1-80 string length (default: disabled)\r"
            "/ZRV   enable ZRV logic with READ/WRITE instructions (default: disabled)");
}

TEST(ProgramFolder, LastBackslashFromTheThirdCharacterOnAnySlash) {
  EXPECT_EQ(ProgramFolder("C:\\WORK\\PROG", '\\'), "C:\\WORK\\");
  EXPECT_EQ(ProgramFolder("C:\\PROG", '\\'), "C:\\");
  EXPECT_EQ(ProgramFolder("\\PROG", '\\'), "");
  EXPECT_EQ(ProgramFolder("A\\PROG", '\\'), "");
  EXPECT_EQ(ProgramFolder("PROG", '\\'), "");
  EXPECT_EQ(ProgramFolder("/tmp/x/PROG", '/'), "/tmp/x/");
  EXPECT_EQ(ProgramFolder("a/PROG", '/'), "a/");
  EXPECT_EQ(ProgramFolder("/PROG", '/'), "/");
  EXPECT_EQ(ProgramFolder("PROG", '/'), "");
  EXPECT_EQ(ProgramFolder("C:\\WORK\\PROG", '/'), "");
}

}  // namespace
