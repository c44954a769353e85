#include "compiler/diagnostics/error_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The texts of the compile's errors, each with the rule it is filed under:
// the ids are what CI keeps alerts by, so a text must never move.
TEST(ErrorKinds, EachMessageHasItsRule) {
  struct Case {
    const char* Text;
    const char* Id;
  };
  const Case cases[] = {
      {"Instruction not valid", "instruction-not-valid"},
      {"Instruction not valid for ZRV logic", "logic-variant"},
      {"Instruction valid only for ZRV logic", "logic-variant"},
      {"Use syntax:   LD bit   'comment", "statement-syntax"},
      {"Use syntax:   0-399 >MESSAGE (max 80 characters)   'comment", "statement-syntax"},
      {"OUT requires at least one previous LD(NOT)", "missing-rung"},
      {"JME requires at least one previous LD(NOT)", "missing-rung"},
      {"NOT requires only one operand", "one-operand"},
      {"Too many LD(NOT) instructions: stack owerflow", "bit-stack"},
      {"ANDLD requires two or more values in bit stack", "bit-stack"},
      {"Previous JMP not closed by JME", "jmp-not-closed"},
      {"JMP at line 4 FILE: 10_flow_errors not closed by JME", "jmp-not-closed"},
      {"JME not opened by previous JMP", "jme-without-jmp"},
      {"Label not found for GOTO/GOSUB at line 3 FILE: TOO MANY", "label-not-found"},
      {"Label SPEED already defined", "label-defined-again"},
      {"Label too long (Max 32 characters)", "too-long"},
      {"Label operand too long (Max 35 characters)", "too-long"},
      {"Too many operand labels (Max 4000)", "table-full"},
      {"Too many GOTO/GOSUB (Max 4000)", "table-full"},
      {"Byte2 not valid: address not found", "address-not-found"},
      {"Out of Object Memory", "out-of-memory"},
      {"Out of Object Memory storing Messages", "out-of-memory"},
      {"Out of Text Memory", "out-of-memory"},
      {"Include file MISSING.PRG not found", "include-not-found"},
      {"Message number too high (Max 399)", "message-number"},
      {"Listing table full (max 50000 lines)", "listing-full"},
      {"Missing instruction END program", "missing-end"},
      {"Missing instruction END subroutine", "missing-end"},
      {"TAVRO_DEFAULT_PASSWORD not valid: use 1 to 8 characters without blanks", "password-setting"},
      {"something new", "compile-error"},
  };
  for (const Case& c : cases) EXPECT_STREQ(ErrorKindRows()[ErrorKindOf(c.Text)].Id, c.Id) << c.Text;

  std::set<std::string> ids;
  for (const ErrorKindRow& row : ErrorKindRows()) EXPECT_TRUE(ids.insert(row.Id).second) << row.Id;
}

}  // namespace
