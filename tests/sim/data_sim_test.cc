// Data instructions as the logic runs them. On the stand-in and its recorder:
// every instruction that calls a system routine calls the right address of
// its firmware form with DPTR, WORK1 and WORK2 as its operands ask, and
// calls nothing when the rung is false. The inline instructions (SWAP,
// MOVADD, MOVASC, TIM, CNT) are checked by what they leave in memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/code/firmware_routines.h"
#include "compiler/codegen/instruction_table.h"
#include "compiler/testing/statement_testing.h"
#include "tests/sim/recording_firmware.h"
#include "tests/sim/sim_harness.h"

namespace {

using sim::RoutineCall;
using sim::RoutineForm;

constexpr uint16_t kRungFlag = 0x93E8;  // M.1000, bit 0: the rung of every piece

// A program put together piece by piece from the handlers' code, each piece
// behind a mark and a rung read from kRungFlag.
class PieceProgram {
 public:
  explicit PieceProgram(const std::string& flags) : D(flags) {}

  // Starts piece `n`: the mark, then C := the rung flag.
  void Piece(uint16_t n) {
    Raw({0x90, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), 0x12,
         static_cast<uint8_t>(sim::kMarkerAddress >> 8), static_cast<uint8_t>(sim::kMarkerAddress)});
    Raw({0x90, static_cast<uint8_t>(kRungFlag >> 8), static_cast<uint8_t>(kRungFlag), 0xE0, 0xA2, 0xE0});
  }
  // Appends one statement's code; its message if it has one. The handler
  // runs without the dispatch, so that the variant rows of both kinds of
  // logic go into one program.
  std::string Statement(const std::string& text) {
    D.C.State.BitDepth = 1;
    std::string result = D.Run(text, [](Compilation& c) {
      const InstructionRow* row = FindInstruction(c.Stmt.Words.Word1);
      row->Handler_(c, *row);
    });
    if (!result.empty()) return text + ": " + result;
    const auto& bytes = D.C.Stmt.Code.bytes();
    Code.insert(Code.end(), bytes.begin(), bytes.end());
    return "";
  }
  sim::Program Finish() {
    Code.push_back(0x22);  // RET to the firmware
    return sim::Program{Code, ""};
  }

 private:
  // Code the compiler does not know of: A and DPTR are no longer cached.
  void Raw(std::initializer_list<uint8_t> bytes) {
    Code.insert(Code.end(), bytes);
    D.C.State.CachedAddress = 0;
  }

  statement_testing::TestCompile D;
  std::vector<uint8_t> Code;
};

std::string Hex(unsigned value, int digits = 4) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// Memory every trial starts from: sources, pointers and the targets of "@".
std::vector<sim::Bytes> OperandMemory(uint8_t rung) {
  return {
      {sim::Space::kXram, kRungFlag, {rung}},
      {sim::Space::kXram, 0x9064, {0x11, 0x22, 0x33, 0x44}},  // M.100
      {sim::Space::kXram, 0x906E, {0x55, 0x66, 0x77, 0x88}},  // M.110
      {sim::Space::kXram, 0x9082, {0xA1, 0xA2, 0xA3, 0xA4}},  // M.130
      {sim::Space::kXram, 0x908C, {0xB1, 0xB2, 0xB3, 0xB4}},  // M.140
      // M.200: 0x9300, M.202: 0x9082 (M.130), M.204: 0x9150, M.206: 0x908C (M.140)
      {sim::Space::kXram, 0x90C8, {0x00, 0x93, 0x82, 0x90, 0x50, 0x91, 0x8C, 0x90}},
  };
}

// How one operand is written and what the routine must find for it.
struct Placement {
  std::string Text;
  uint16_t Dptr = 0;           // kDest
  std::vector<uint8_t> Value;  // kWork1, kWork2, kAddress: the bytes from 0x1C or 0x18
};

enum class Form { kDirect, kIndirect, kConstant };

Placement Place(Role role, int width, Form form) {
  const bool at = form == Form::kIndirect;
  auto bytes = [width](std::vector<uint8_t> four) {
    four.resize(width);
    return four;
  };
  switch (role) {
    case Role::kDest: return at ? Placement{"@M.200", 0x9300, {}} : Placement{"M.120", 0x9078, {}};
    case Role::kAddress:
      return at ? Placement{"@M.204", 0, {0x50, 0x91}} : Placement{"M.100", 0, {0x64, 0x90}};
    case Role::kWork1:
      if (form == Form::kConstant) {
        return width == 1   ? Placement{"K.200", 0, bytes({0xC8})}
               : width == 2 ? Placement{"K.1000", 0, bytes({0xE8, 0x03})}
                            : Placement{"K.70000", 0, bytes({0x70, 0x11, 0x01, 0x00})};
      }
      return at ? Placement{"@M.202", 0, bytes({0xA1, 0xA2, 0xA3, 0xA4})}
                : Placement{"M.100", 0, bytes({0x11, 0x22, 0x33, 0x44})};
    case Role::kWork2:
      if (form == Form::kConstant) {
        return width == 1   ? Placement{"K.7", 0, bytes({0x07})}
               : width == 2 ? Placement{"K.513", 0, bytes({0x01, 0x02})}
                            : Placement{"K.16909060", 0, bytes({0x04, 0x03, 0x02, 0x01})};
      }
      return at ? Placement{"@M.206", 0, bytes({0xB1, 0xB2, 0xB3, 0xB4})}
                : Placement{"M.110", 0, bytes({0x55, 0x66, 0x77, 0x88})};
    case Role::kNone: break;
  }
  return {};
}

// One statement of the routine check and the call it must make.
struct CallCase {
  std::string Statement;
  const InstructionRow* Row;
  std::vector<std::pair<Role, Placement>> Operands;
};

std::vector<CallCase> CallCases() {
  std::vector<CallCase> cases;
  for (const InstructionRow* row = InstructionTableBegin(); row != InstructionTableEnd(); ++row) {
    if (!row->Routine) continue;
    bool has_source = false, has_operand = false;
    for (Role r : row->Roles) {
      has_source |= r == Role::kWork1 || r == Role::kWork2;
      has_operand |= r != Role::kNone;
    }
    for (Form form : {Form::kDirect, Form::kIndirect, Form::kConstant}) {
      if ((form == Form::kIndirect && !has_operand) || (form == Form::kConstant && !has_source)) continue;
      CallCase c{std::string(row->Mnemonic), row, {}};
      for (Role role : row->Roles) {
        if (role == Role::kNone) continue;
        Form f =
            form == Form::kConstant && (role == Role::kDest || role == Role::kAddress) ? Form::kDirect : form;
        Placement p = Place(role, row->Width, f);
        c.Statement += " " + p.Text;
        c.Operands.push_back({role, p});
      }
      cases.push_back(std::move(c));
    }
  }
  return cases;
}

std::string Bytes(const uint8_t* b, size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += (i ? " " : "") + Hex(b[i], 2);
  return text;
}

// What is wrong with `call` for `c` under `form`; empty when nothing.
std::string CheckCall(const CallCase& c, RoutineForm form, const RoutineCall& call) {
  const FirmwareRoutine& r = *c.Row->Routine;
  const uint16_t want = form == RoutineForm::kEntryTable && r.Entry >= 0 ? r.EntryAddress : r.DirectAddress;
  std::string faults;
  if (call.Called != want) faults += " called " + Hex(call.Called) + " not " + Hex(want);
  for (const auto& [role, p] : c.Operands) {
    if (role == Role::kDest && call.Dptr != p.Dptr)
      faults += " DPTR " + Hex(call.Dptr) + " not " + Hex(p.Dptr);
    const uint8_t* got = role == Role::kWork2 ? call.Work2 : call.Work1;
    if (role != Role::kDest && Bytes(got, p.Value.size()) != Bytes(p.Value.data(), p.Value.size())) {
      faults += std::string(role == Role::kWork2 ? " WORK2 " : " WORK1 ") + Bytes(got, p.Value.size()) +
                " not " + Bytes(p.Value.data(), p.Value.size());
    }
  }
  return faults;
}

class RoutineCalls : public ::testing::TestWithParam<RoutineForm> {};

TEST_P(RoutineCalls, EveryRoutineWithItsOperandsAndNothingOnAFalseRung) {
  const RoutineForm form = GetParam();
  const std::vector<CallCase> cases = CallCases();
  PieceProgram program(form == RoutineForm::kEntryTable ? "/E /ZRV" : "/ZRV");
  for (size_t k = 0; k < cases.size(); ++k) {
    program.Piece(static_cast<uint16_t>(k));
    ASSERT_EQ(program.Statement(cases[k].Statement), "");
  }
  const sim::RecordedRun run =
      sim::RunRecorded(form, program.Finish(), {}, {{OperandMemory(1)}, {OperandMemory(0)}});
  ASSERT_TRUE(run.Error.empty()) << run.Error;

  for (int rung : {1, 0}) {
    const std::vector<RoutineCall>& calls = run.Calls[rung == 1 ? 0 : 1];
    size_t at = 0;
    for (size_t k = 0; k < cases.size(); ++k) {
      const std::string name = cases[k].Statement + (rung ? "" : " (rung false)");
      ASSERT_LT(at, calls.size()) << name << ": the program stopped early";
      ASSERT_EQ(calls[at].Called, sim::kMarkerAddress) << name << ": no mark";
      ASSERT_EQ(calls[at].Dptr, k) << name << ": marks out of order";
      ++at;
      const bool called = at < calls.size() && calls[at].Called != sim::kMarkerAddress;
      if (!rung) {
        EXPECT_FALSE(called) << name << ": called " << Hex(calls[at].Called);
        continue;
      }
      ASSERT_TRUE(called) << name << ": no call";
      EXPECT_EQ(CheckCall(cases[k], form, calls[at]), "") << name;
      ++at;
    }
    EXPECT_EQ(at, calls.size()) << "calls after the last piece, rung " << rung;
  }
}

INSTANTIATE_TEST_SUITE_P(BothForms, RoutineCalls,
                         ::testing::Values(RoutineForm::kEntryTable, RoutineForm::kDirect),
                         [](const auto& info) {
                           return info.param == RoutineForm::kEntryTable ? "EntryTable" : "Direct";
                         });

// The inline instructions, by what they leave in memory: each statement runs
// with the rung true and with it false, from the same memory.
struct EffectCase {
  std::string Source;  // statements separated by "\n"
  std::vector<sim::Bytes> Before;
  sim::Region Watch;
  std::vector<uint8_t> RungTrue, RungFalse;
};

const EffectCase kEffects[] = {
    {"SWAP M.7", {{sim::Space::kXram, 0x9007, {0x3C}}}, {sim::Space::kXram, 0x9007, 1}, {0xC3}, {0x3C}},
    {"SWAP @M.8",
     {{sim::Space::kXram, 0x9008, {0x90, 0x93}}, {sim::Space::kXram, 0x9390, {0x12}}},
     {sim::Space::kXram, 0x9390, 1},
     {0x21},
     {0x12}},
    // MOVADD writes the address low byte first; "@" writes where the pointer points.
    {"MOVADD M.20 H.5",
     {{sim::Space::kXram, 0x9014, {0xEE, 0xEE}}},
     {sim::Space::kXram, 0x9014, 2},
     {0x05, 0x94},
     {0xEE, 0xEE}},
    {"MOVADD @M.22 C.3.FL",
     {{sim::Space::kXram, 0x9016, {0x30, 0x90}}, {sim::Space::kXram, 0x9030, {0xEE, 0xEE}}},
     {sim::Space::kXram, 0x9030, 2},
     {0x12, 0x98},
     {0xEE, 0xEE}},
    // MOVASC copies exactly its text, control characters replaced.
    {"MOVASC M.40 |Hi@\\^|",
     {{sim::Space::kXram, 0x9028, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}}},
     {sim::Space::kXram, 0x9028, 6},
     {0x48, 0x69, 0x0D, 0x0A, 0x0C, 0xEE},
     {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    {"MOVASC @M.24 |AB|",
     {{sim::Space::kXram, 0x9018, {0x40, 0x90}}, {sim::Space::kXram, 0x9040, {0xEE, 0xEE, 0xEE}}},
     {sim::Space::kXram, 0x9040, 3},
     {0x41, 0x42, 0xEE},
     {0xEE, 0xEE, 0xEE}},
    // TIM: IN follows the rung; CKUP (from T.100, here 0) and the preset only
    // while it is true; OUT is left alone; C is the rung afterwards (M.61.0).
    {"TIM C.2.IN K.50\nOUT M.61.0",
     {{sim::Space::kXram, 0x980A, {0x06, 0xAA, 0xAA, 0xAA, 0xBB}},
      {sim::Space::kXram, 0x9F00, {0x00}},
      {sim::Space::kXram, 0x903D, {0x00}}},
     {sim::Space::kXram, 0x980A, 5},
     {0x03, 0xAA, 0xAA, 0x32, 0x00},
     {0x06, 0xAA, 0xAA, 0xAA, 0xBB}},
    {"TIM C.2.IN K.50\nOUT M.61.0",
     {{sim::Space::kXram, 0x9F00, {0x02}}},
     {sim::Space::kXram, 0x903D, 1},
     {0x01},
     {0x00}},
    {"TIM C.4.IN M.90",
     {{sim::Space::kXram, 0x9814, {0x00}},
      {sim::Space::kXram, 0x905A, {0x34, 0x12}},
      {sim::Space::kXram, 0x9F00, {0x02}}},
     {sim::Space::kXram, 0x9814, 5},
     {0x05, 0x00, 0x00, 0x34, 0x12},
     {0x00, 0x00, 0x00, 0x00, 0x00}},
    // CNT: CKUP from the named input bit (here 1), the preset through WORK2.
    {"CNT C.3.IN M.0.3 K.100\nOUT M.61.1",
     {{sim::Space::kXram, 0x980F, {0x02, 0xAA, 0xAA, 0xAA, 0xBB}}, {sim::Space::kXram, 0x9000, {0x08}}},
     {sim::Space::kXram, 0x980F, 5},
     {0x07, 0xAA, 0xAA, 0x64, 0x00},
     {0x02, 0xAA, 0xAA, 0xAA, 0xBB}},
    {"CNT C.3.IN M.0.3 K.100\nOUT M.61.1",
     {{sim::Space::kXram, 0x9000, {0x08}}},
     {sim::Space::kXram, 0x903D, 1},
     {0x02},
     {0x00}},
    {"CNT C.3.IN H.1.0 K.1",
     {{sim::Space::kXram, 0x980F, {0x04}}, {sim::Space::kXram, 0x9401, {0x00}}},
     {sim::Space::kXram, 0x980F, 1},
     {0x01},
     {0x04}},
};

std::string HexBytes(const std::vector<uint8_t>& bytes) { return Bytes(bytes.data(), bytes.size()); }

TEST(InlineEffects, WriteWhatTheyShouldOnlyWhileTheRungIsTrue) {
  for (const EffectCase& t : kEffects) {
    PieceProgram program("");
    program.Piece(0);
    std::istringstream lines(t.Source);
    for (std::string line; std::getline(lines, line);) ASSERT_EQ(program.Statement(line), "");
    std::vector<sim::Trial> trials;
    for (uint8_t rung : {1, 0}) {
      sim::Trial trial{t.Before};
      trial.Set.push_back({sim::Space::kXram, kRungFlag, {rung}});
      trials.push_back(trial);
    }
    const sim::RecordedRun run = sim::RunRecorded(RoutineForm::kDirect, program.Finish(), {t.Watch}, trials);
    ASSERT_TRUE(run.Error.empty()) << t.Source << ": " << run.Error;
    EXPECT_EQ(HexBytes(run.After[0]), HexBytes(t.RungTrue)) << t.Source << " (rung true)";
    EXPECT_EQ(HexBytes(run.After[1]), HexBytes(t.RungFalse)) << t.Source << " (rung false)";
  }
}

}  // namespace
