// Each fixed table of the compiler filled to its capacity, and one past it:
// the capacity compiles, one more gets its message on the line that asked for
// it, and nothing is overrun (these tests also run under the sanitizers).
#include <gtest/gtest.h>

#include <functional>

#include "compiler/codegen/bit_operand.h"
#include "compiler/output/error_list.h"
#include "compiler/state/compilation.h"
#include "compiler/statements/declarations.h"
#include "compiler/statements/messages.h"
#include "tests/stress/stress_harness.h"

namespace {

using Lines = std::vector<std::string>;

// `count` lines made by `line(i)` for i = 0 .. count-1, then `tail`.
std::string Source(int count, const std::function<std::string(int)>& line,
                   const std::string& tail = "END\r\n") {
  std::string text;
  for (int i = 0; i < count; ++i) text += line(i) + "\r\n";
  return text + tail;
}

std::string ErrorLine(uint32_t line, const std::string& text) { return NumberColumn(line) + text; }

size_t CountLines(const std::string& text) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++n;
  return n;
}

bool Mentions(const std::string& error_list, const std::string& piece) {
  return error_list.find(piece) != std::string::npos;
}

TEST(FullTables, ListingHoldsFiftyThousandRows) {
  CompileRun full;
  full.Files.Put("PROG.PRG", Source(kListingCapacity - 1, [](int) { return "' remark"; }));
  ASSERT_EQ(full.Compile("/K64 /L PROG"), kCompileOk) << full.File("PROG.ERR");
  EXPECT_EQ(CountLines(full.File("PROG.LST")), 3 + kListingCapacity);

  CompileRun over;
  over.Files.Put("PROG.PRG", Source(kListingCapacity, [](int) { return "' remark"; }));
  EXPECT_EQ(over.Compile("/K64 /L PROG"), kCompileFailed);
  EXPECT_EQ(over.ErrorLines(), Lines{ErrorLine(50001, "Listing table full (max 50000 lines)")});
  EXPECT_FALSE(over.Files.Has("PROG.LST"));

  // Without a listing the rows are not needed and the program compiles.
  CompileRun unlisted;
  unlisted.Files.Put("PROG.PRG", Source(kListingCapacity + 10, [](int) { return "' remark"; }));
  EXPECT_EQ(unlisted.Compile("/K64 PROG"), kCompileOk) << unlisted.File("PROG.ERR");
}

std::string OperandLabel(int i) {
  return "LABEL" + std::to_string(i) + " = M." + std::to_string(i % 1024) + ".1";
}

TEST(FullTables, TwentyThousandOperandLabels) {
  const int capacity = static_cast<int>(OperandLabelTable::kCapacity);
  CompileRun full;
  full.Files.Put("PROG.PRG", Source(capacity, OperandLabel, "LD LABEL19999\r\nOUT LABEL0\r\nEND\r\n"));
  ASSERT_EQ(full.Compile("/K64 PROG"), kCompileOk) << full.File("PROG.ERR");
  const std::string labels = full.File("PROG.LBL");
  EXPECT_EQ(CountLines(labels), static_cast<size_t>(capacity));
  EXPECT_EQ(labels.size(), static_cast<size_t>(capacity) * 151);
  EXPECT_TRUE(Mentions(full.File("PROG.ERR"), "TOTAL OPERAND LABEL....... 20000\r\n"));

  CompileRun over;
  over.Files.Put("PROG.PRG", Source(capacity + 1, OperandLabel, "LD LABEL19999\r\nOUT LABEL0\r\nEND\r\n"));
  EXPECT_EQ(over.Compile("/K64 PROG"), kCompileFailed);
  EXPECT_EQ(over.ErrorLines(), Lines{ErrorLine(capacity + 1, kOperandLabelsFull)});
}

TEST(FullTables, TenThousandProgramLabels) {
  const int capacity = static_cast<int>(ProgramLabelTable::kCapacity);
  auto label = [](int i) { return "P" + std::to_string(i) + ":"; };
  CompileRun full;
  full.Files.Put("PROG.PRG", Source(capacity, label, "LD M.0.0\r\nGOTO P9999\r\nEND\r\n"));
  ASSERT_EQ(full.Compile("/K64 PROG"), kCompileOk) << full.File("PROG.ERR");
  EXPECT_TRUE(Mentions(full.File("PROG.ERR"), "TOTAL GOTO/GOSUB LABEL.... 10000\r\n"));

  CompileRun over;
  over.Files.Put("PROG.PRG", Source(capacity + 1, label));
  EXPECT_EQ(over.Compile("/K64 PROG"), kCompileFailed);
  EXPECT_EQ(over.ErrorLines(), Lines{ErrorLine(capacity + 1, kProgramLabelsFull)});
}

TEST(FullTables, TenThousandGotoReferences) {
  const int capacity = static_cast<int>(LabelReferenceTable::kCapacity);
  auto jump = [](int) { return "GOTO TARGET"; };
  CompileRun full;
  full.Files.Put("PROG.PRG", "LD M.0.0\r\n" + Source(capacity, jump, "END\r\nTARGET:\r\nRET\r\n"));
  ASSERT_EQ(full.Compile("/K64 PROG"), kCompileOk) << full.File("PROG.ERR");

  CompileRun over;
  over.Files.Put("PROG.PRG", "LD M.0.0\r\n" + Source(capacity + 1, jump, "END\r\nTARGET:\r\nRET\r\n"));
  EXPECT_EQ(over.Compile("/K64 PROG"), kCompileFailed);
  EXPECT_EQ(over.ErrorLines(), Lines{ErrorLine(capacity + 2, kReferencesFull)});
}

TEST(FullTables, MessageNumbersUpToTheTableCapacity) {
  // One-character messages allow 32000 numbers; the table holds 0 to 2048.
  auto message = [](int i) { return std::to_string(i) + " >" + static_cast<char>('A' + i % 26); };
  CompileRun full;
  full.Files.Put("PROG.PRG", Source(kMessageTableCapacity, message));
  ASSERT_EQ(full.Compile("/K64 /T1 PROG"), kCompileOk) << full.File("PROG.ERR");
  EXPECT_TRUE(Mentions(full.File("PROG.ERR"), "NUMBER OF MESSAGES........ 2049\r\n"));
  // The table's last entry points at the last one-byte text, after the 2049 entries.
  const std::string obj = full.File("PROG.OBJ");
  const uint32_t table = 0x2001;  // after END's one byte
  const uint32_t last_entry = table + 3 * 2048;
  const uint32_t last_text = table + 3 * 2049 + 2048;
  EXPECT_EQ(static_cast<uint8_t>(obj[last_entry]), 1);
  EXPECT_EQ(static_cast<uint8_t>(obj[last_entry + 1]), last_text & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(obj[last_entry + 2]), last_text >> 8);
  EXPECT_EQ(obj[last_text], 'A' + 2048 % 26);

  CompileRun over;
  over.Files.Put("PROG.PRG", "END\r\n" + Source(kMessageTableCapacity + 1, message, ""));
  EXPECT_EQ(over.Compile("/K64 /T1 PROG"), kCompileFailed);
  EXPECT_EQ(over.ErrorLines(), Lines{ErrorLine(kMessageTableCapacity + 2, kMessageNumberTooHigh)});
}

TEST(FullTables, TextAreaOfEightThousandOneHundredSeventySixBytes) {
  // Eight lines of 1021 characters, each stored with its carriage return.
  auto text = [](int i) { return "\"" + std::string(1021, static_cast<char>('a' + i)); };
  CompileRun full;
  full.Files.Put("PROG.PRG", Source(8, text));
  ASSERT_EQ(full.Compile("/K64 PROG"), kCompileOk) << full.File("PROG.ERR");
  const std::string obj = full.File("PROG.OBJ");
  EXPECT_EQ(static_cast<uint8_t>(obj[0x1FF6]), 32);                  // text pages
  EXPECT_EQ(obj.substr(0, 0x1FF0).find('\xFF'), std::string::npos);  // every byte below the header written
  EXPECT_TRUE(Mentions(full.File("PROG.ERR"), "TEXT BYTES USED........... 100%\r\n"));

  CompileRun over;
  over.Files.Put("PROG.PRG", Source(8, text, "\"\r\nEND\r\n"));
  EXPECT_EQ(over.Compile("/K64 PROG"), kCompileFailed);
  EXPECT_EQ(over.ErrorLines(), Lines{ErrorLine(9, "Out of Text Memory")});
}

// Fills the code area of a model with user instructions of 1024 bytes and of
// one byte, ending with END exactly at the code limit.
void CodeAreaFilledExactly(const std::string& model, uint32_t code_bytes) {
  SCOPED_TRACE(model);
  const uint32_t big = (code_bytes - 1000) / 1024;
  const uint32_t small = code_bytes - 1 - big * 1024;
  auto statement = [big](int i) { return static_cast<uint32_t>(i) < big ? "BIG" : "ONE"; };
  for (uint32_t extra : {0u, 1u}) {
    CompileRun run;
    run.Files.Put("BIG.IOF", std::string(1024, '\x00'));
    run.Files.Put("ONE.IOF", "\xA5");
    run.Files.Put("PROG.PRG",
                  Source(static_cast<int>(big + small), statement, extra ? "END\r\nONE\r\n" : "END\r\n"));
    if (extra == 0) {
      ASSERT_EQ(run.Compile(model + " PROG"), kCompileOk) << run.File("PROG.ERR");
      const std::string obj = run.File("PROG.OBJ");
      EXPECT_EQ(static_cast<uint8_t>(obj[0x2000 + code_bytes - 2]), 0xA5);
      EXPECT_EQ(static_cast<uint8_t>(obj[0x2000 + code_bytes - 1]), 0x22);  // END, the last code byte
      EXPECT_EQ(obj.substr(0x2000 + code_bytes, 8), std::string("\x00\xFF\xAA\x55\xAA\x55\xFF\x00", 8));
      EXPECT_TRUE(Mentions(run.File("PROG.ERR"), "TOTAL OBJECT BYTES USED... 100%\r\n"));
    } else {
      EXPECT_EQ(run.Compile(model + " PROG"), kCompileFailed);
      // The one byte too many, after END, is refused.
      EXPECT_EQ(run.ErrorLines(), Lines{ErrorLine(big + small + 2, "Out of Object Memory")});
    }
  }
}

TEST(FullTables, CodeAreaOfEachFlatModel) {
  CodeAreaFilledExactly("/K64", 57336);
  CodeAreaFilledExactly("/K32", 24568);
}

TEST(FullTables, BitStackOfEightLevels) {
  auto load = [](int i) { return "LD M.0." + std::to_string(i % 8); };
  const std::string close = Source(
      kBitStackDepth - 1, [](int) { return "ANDLD"; }, "OUT M.1.0\r\nEND\r\n");
  CompileRun full;
  full.Files.Put("PROG.PRG", Source(kBitStackDepth, load, close));
  ASSERT_EQ(full.Compile("/K64 PROG"), kCompileOk) << full.File("PROG.ERR");

  CompileRun over;
  over.Files.Put("PROG.PRG", Source(kBitStackDepth + 1, load, close));
  EXPECT_EQ(over.Compile("/K64 PROG"), kCompileFailed);
  EXPECT_EQ(over.ErrorLines(), Lines{ErrorLine(9, "Too many LD(NOT) instructions: stack owerflow")});
}

}  // namespace
