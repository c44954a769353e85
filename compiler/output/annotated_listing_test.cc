#include "compiler/output/annotated_listing.h"

#include <gtest/gtest.h>

#include "compiler/driver/command_line.h"
#include "compiler/testing/memory_compile_testing.h"

namespace {

std::string AnnotatedListing(const std::string& source, const std::string& flags) {
  MemoryFileSystem files;
  files.Put("PROG.PRG", source);
  memory_compile_testing::CompileInMemory(files, ParseCommandLine(flags + " -w --asm PROG", false).Options);
  return files.Contents("PROG.ASL").value_or("<none>");
}

struct Case {
  const char* What;
  const char* Flags;
  const char* Source;
  const char* Shown;  // a piece of the listing, spaces as written
};

// What the notes name, and how statements are summed up.
const Case kCases[] = {
    {"an accumulator bit by its operand and label", "/K64",
     "START = M.0.0\r\nLD START\r\nOUT M.0.1\r\nEND\r\n",
     "A2 E0                     MOV C,ACC.0               1    M.0.0 START\r\n"},
    {"a DPTR load by the byte", "/K64", "LD M.3.1\r\nOUT M.0.1\r\nEND\r\n",
     "MOV DPTR,#9003H           2    M.3\r\n"},
    {"a subroutine call by its label", "/K64", "LD M.0.0\r\nGOSUB SUB\r\nEND\r\nSUB:\r\nRET\r\n",
     "LCALL 200CH               2    -> SUB\r\n"},
    {"a firmware routine by its instruction", "/K64 /E", "LD M.0.0\r\nMOV1 M.1 M.2\r\nEND\r\n",
     "firmware MOV1"},
    {"a far jump by its target", "/K256", "LD M.0.0\r\nGOTO THERE\r\nTHERE:\r\nEND\r\n",
     "MOV DPTR,#2010H           2    far target 02010 THERE\r\n"},
    {"a MOVASC text as data", "/K64", "LD M.0.0\r\nMOVASC M.10 |Hi|\r\nEND\r\n",
     "48 69                     DB 2 bytes                     data in the code: 'Hi'\r\n"},
    {"a conditional call: the fewest cycles skip it, the most count the LCALL alone", "/K64",
     "LD M.0.0\r\nGOSUB SUB\r\nEND\r\nSUB:\r\nRET\r\n", "5 bytes, at least 2 cycles, at most 4 cycles\r\n"},
    {"a JMP at most on the path that runs its block", "/K64",
     "LD M.0.0\r\nJMP\r\nOUT M.0.1\r\nJME\r\nEND\r\n",
     "LJMP 200EH                2\r\n                            5 bytes, at least 2 cycles, at most 2 cycles\r\n"},
    {"a JMP whose empty block both paths reach", "/K64", "LD M.0.0\r\nJMP\r\nJME\r\nEND\r\n",
     "LJMP 200BH                2\r\n                            5 bytes, at least 2 cycles, at most 4 cycles\r\n"},
    {"a GOTO at most on its jump", "/K64", "LD M.0.0\r\nGOTO L\r\nL:\r\nEND\r\n",
     "-> L\r\n                            5 bytes, at least 2 cycles, at most 4 cycles\r\n"},
    {"a loop inside a statement counted once", "/K64", "LD M.0.0\r\nMOVASC M.10 |Hi|\r\nEND\r\n",
     "20 bytes, at least 2 cycles, at most 18 cycles\r\n"},
    {"the sums of the statements", "/K64", "LD M.0.0\r\nGOSUB SUB\r\nEND\r\nSUB:\r\nRET\r\n",
     "TOTAL: 4 statements, 13 bytes of code, at least 11 machine cycles, at most 13 machine cycles\r\n"},
    {"the far routines by what they do", "/K256", "LD M.0.0\r\nGOSUB S\r\nEND\r\nS:\r\nRET\r\n",
     "LCALL 00A0H               2    firmware far call\r\n"},
    {"the far return", "/K256", "LD M.0.0\r\nEND\r\n",
     "LJMP 00C0H                2    firmware far return\r\n"},
};

TEST(AnnotatedListing, NotesAndCycles) {
  for (const Case& c : kCases) {
    const std::string listing = AnnotatedListing(c.Source, c.Flags);
    EXPECT_NE(listing.find(c.Shown), std::string::npos) << c.What << "\n" << listing;
  }
}

// A program that runs from bank 0 into bank 1: each pair of statements is 13
// bytes, so that the last one in bank 0 ends at 0xDFF3.
TEST(AnnotatedListing, TheEndOfABankItsCodeRunsThrough) {
  std::string source;
  for (int i = 0; i < 5470; ++i)
    source += "LD M." + std::to_string(i % 2) + ".0\r\nOUT M." + std::to_string(2 + i % 2) + ".1\r\n";
  source += "NEXT:\r\nEND\r\n";
  const std::string listing = AnnotatedListing(source, "/K256");
  const std::string bank_end =
      "  0:DFF3  0DFF3  F0                        MOVX @DPTR,A              2\r\n"
      "                            7 bytes, at least 8 cycles, at most 8 cycles\r\n"
      "END OF BANK 0: ZERO FILL AND LINK CODE TO BANK 1\r\n"
      "  0:DFF4  0DFF4  00                        NOP                       1\r\n"
      "  0:DFF5  0DFF5  00                        NOP                       1\r\n"
      "  0:DFF6  0DFF6  00                        NOP                       1\r\n"
      "  0:DFF7  0DFF7  00                        NOP                       1\r\n"
      "  0:DFF8  0DFF8  90 00 00                  MOV DPTR,#0000H           2    far target 0E000\r\n"
      "  0:DFFB  0DFFB  74 01                     MOV A,#01H                1\r\n"
      "  0:DFFD  0DFFD  02 00 80                  LJMP 0080H                2    firmware far jump\r\n"
      "                            12 bytes, at least 9 cycles, at most 9 cycles\r\n"
      "7561   0      LD M.0.0\r\n"
      "  1:0000  0E000  90 90 00 ";
  EXPECT_NE(listing.find(bank_end), std::string::npos) << listing.substr(listing.find("7560   0"), 2000);
  // The bank end's cycles are in the totals: 5470 pairs of 13 cycles, the END's 2, the bank end's 9.
  EXPECT_NE(listing.find("at least 71121 machine cycles, at most 71121 machine cycles\r\n"),
            std::string::npos)
      << listing.substr(listing.find("TOTAL"));
}

}  // namespace
