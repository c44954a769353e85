#include "compiler/state/statement_effects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "compiler/testing/memory_compile_testing.h"
#include "compiler/testing/statement_testing.h"

namespace {

using Effects = std::vector<std::string>;

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
  return text;
}

std::string At(const PlaceView& at) {
  return " @" + std::string(at.File) + ":" + std::to_string(at.Line) + ":" + std::to_string(at.Column);
}

std::string Columns(const WordRange& r) {
  return " @" + std::to_string(r.First) + "-" + std::to_string(r.Last);
}

// One line per effect, in the record's order of kinds.
Effects Describe(const StatementEffects& e) {
  static const char* const kUse[] = {"read", "write", "address"};
  Effects out;
  for (const OperandUse& o : e.Operands()) {
    std::string line = std::string(kUse[o.Use]) + " " + (o.Bit >= 0 ? "bit" : std::to_string(o.Width)) + " " +
                       std::string(o.Text) + " = " + std::string(o.Area) + " " + Hex(o.Address);
    if (o.Bit >= 0) line += "." + std::to_string(o.Bit);
    if (o.Indirect) line += " indirect";
    if (!o.Label.empty()) line += " label " + std::string(o.Label);
    if (o.Counter >= 0) line += " counter " + std::to_string(o.Counter);
    out.push_back(line + Columns(o.Columns));
  }
  for (const LabelUse& u : e.LabelUses())
    out.push_back("use " + std::string(u.Name) + " entry " + std::to_string(u.Entry) + Columns(u.Columns));
  for (const LabelDefinition& d : e.Definitions()) {
    out.push_back(d.Of == LabelDefinition::kOperand
                      ? "operand label " + std::string(d.Name) + " = " + std::string(d.Operand) + At(d.At)
                      : "program label " + std::string(d.Name) + " at " + Hex(d.Address) + At(d.At));
  }
  for (const LabelReference& r : e.References())
    out.push_back("reference " + std::string(r.Name) + " at " + Hex(r.PatchPosition) + At(r.At));
  for (const ImagePatch& p : e.Patches())
    out.push_back("patch " + Hex(p.At) + " " + std::to_string(p.Bytes.size()) + " bytes");
  for (const TargetPatch& p : e.TargetPatches())
    out.push_back("target " + Hex(p.Position) + " -> " + Hex(p.Target));
  if (e.Include()) out.push_back("include " + e.Include()->Path);
  if (e.Marks().CounterCount || e.Marks().ImpulseCount || e.Marks().HighestSlave)
    out.push_back("marks " + std::to_string(e.Marks().CounterCount) + " " +
                  std::to_string(e.Marks().ImpulseCount) + " " + std::to_string(e.Marks().HighestSlave));
  if (const std::optional<StatementFailure>& f = e.Failure()) {
    out.push_back(f->Fatal ? "fatal " + std::to_string(f->Fatal) : "error " + f->ErrorText);
  }
  return out;
}

struct EffectsCase {
  std::string Before;  // lines compiled first, '\n' between them
  std::string Line;
  Effects Effects_;
};

TEST(StatementEffects, WhatEachKindOfStatementRecords) {
  const EffectsCase cases[] = {
      {"", "LD M.10.3", {"read bit M.10.3 = M 900A.3 @4-9"}},
      {"DOOR = M.0.1 'the door\nLD M.0.0",
       "OUT DOOR",
       {"write bit DOOR = M 9000.1 label DOOR @5-8", "use DOOR entry 0 @5-8"}},
      {"", "DOOR = M.0.1 'the door", {"operand label DOOR = M.0.1 @TEST:1:1"}},
      {"LD M.0.0", "MOV1 M.5 K.7", {"write 1 M.5 = M 9005 @6-8", "read 1 K.7 = K1 0007 @10-12"}},
      {"LD M.0.0",
       "ADD2 @M.5 M.6 H.1",
       {"write 2 @M.5 = M 9005 indirect @6-9", "read 2 M.6 = M 9006 @11-13", "read 2 H.1 = H 9401 @15-17"}},
      {"LD M.0.0", "GOTO NEXT", {"reference NEXT at 2009 @TEST:2:6"}},
      {"", "NEXT:", {"program label NEXT at 2000 @TEST:1:1"}},
      {"", "\"abc", {"patch 1FEC 4 bytes"}},
      {"", "PASSW SECRET", {"patch 1FF8 8 bytes"}},
      {"LD M.0.0\nJMP", "JME", {"target 2009 -> 200B"}},
      {"", "INCLUDE PART", {"include PART.PRG"}},
      {"INCLUDE PART", "INCLUDE PART", {"fatal 1"}},
      {"LD M.0.0",
       "TIM C.2.IN M.4",
       {"write bit C.2.IN = IN 980A.0 counter 2 @5-10", "read 2 M.4 = M 9004 @12-14", "marks 3 0 0"}},
      {"LD M.0.0",
       "CNT C.1.IN M.0.3 K.9",
       {"write bit C.1.IN = IN 9805.0 counter 1 @5-10", "read bit M.0.3 = M 9000.3 @12-16",
        "read 2 K.9 = K2 0009 @18-20", "marks 2 0 0"}},
      {"LD M.0.0", "MOVADD M.20 H.5", {"write 2 M.20 = M 9014 @8-11", "address 0 H.5 = H 9405 @13-15"}},
      {"", "BEEP M.0.4", {"address bit M.0.4 = M 9000.4 @6-10"}},                      // a user instruction
      {"", "BAD = M.0.1 M.0.2", {"error Use syntax:   LABEL = byte/bit   'comment"}},  // nothing else
      // A bad operand fails the statement; the others are still parsed.
      {"LD M.0.0",
       "MOV1 K.1 M.2",
       {"read 1 M.2 = M 9002 @10-12", "error Use syntax:   MOV1 byte1 byte2   'comment"}},
      // Words in small letters keep their columns; a failing statement
      // keeps the marks of every operand that parsed, used or refused.
      {"LD M.0.0",
       "  mov1  m.5 c.9.cl",
       {"write 1 M.5 = M 9005 @9-11", "read 1 C.9.CL = CL 982E counter 9 @13-18", "marks 10 0 0"}},
      {"LD M.0.0",
       "ADD1 C.12.CB 31.5 K.999",
       {"read 1 31.5 = 0-31 8F85 @14-17", "marks 13 0 31",
        "error Use syntax:   ADD1 byte1 byte2 byte3   'comment"}},
  };
  for (const EffectsCase& k : cases) {
    statement_testing::TestCompile t;
    t.Files.Put("PART.PRG", "END\r\n");
    t.Files.Put("BEEP.IOF", "\x01");
    t.Lines(k.Before);
    t.Line(k.Line);
    EXPECT_EQ(Describe(t.C.Stmt.Effects), k.Effects_) << k.Before << " / " << k.Line;
  }
}

TEST(StatementEffects, CommittedLabelsAndReferencesEnterTheirTables) {
  statement_testing::TestCompile t;
  t.Lines("DOOR = M.0.1 'the door\nLD DOOR\nGOTO NEXT\nNEXT:\nGOTO NEXT");
  ASSERT_EQ(t.C.OperandLabels.size(), 1u);
  EXPECT_EQ(t.C.OperandLabels.Entry(0).Comment, "THE DOOR");
  ASSERT_EQ(t.C.ProgramLabels.size(), 1u);
  ASSERT_EQ(t.C.References.size(), 2u);
  EXPECT_EQ(t.C.References.entries()[1].Line, 5u);
  EXPECT_EQ(t.Line("DOOR = M.0.2"), "Label DOOR already defined");
  EXPECT_EQ(t.C.OperandLabels.size(), 1u);
}

// A GOTO that does not fit in the bank is compiled again in the next one:
// only the reference of the second compile remains, so the end of the source
// patches the moved code and leaves the bank's link code alone.
TEST(StatementEffects, AMovedStatementKeepsOnlyTheEffectsOfItsSecondCompile) {
  MemoryFileSystem files;
  files.Put("PROG.PRG", "FILL\r\nLD M.0.0\r\nGOTO THERE\r\nEND\r\nTHERE:\r\nEND\r\n");
  files.Put("FILL.IOF", std::string(0xDFF1 - 0x2000, '\x11'));
  CompileOptions options = statement_testing::OptionsOf("/K256 PROG");
  memory_compile_testing::CompileOutput out = memory_compile_testing::CompileInMemory(files, options);
  ASSERT_EQ(out.ExitCode, 0) << out.Err;
  StatementCode link, moved;
  for (uint32_t a = 0xDFF8; a < 0xE000; ++a) link.Byte(out.Obj[a]);
  EXPECT_EQ(link.Hex(), "90 00 00 74 01 02 00 80");
  // JNC, then the far jump to THERE: bank 1, offset 0x000D (past this and END).
  for (uint32_t a = 0xE000; a < 0xE00A; ++a) moved.Byte(out.Obj[a]);
  EXPECT_EQ(moved.Hex(), "50 08 90 00 0D 74 01 02 00 80");
}

}  // namespace
