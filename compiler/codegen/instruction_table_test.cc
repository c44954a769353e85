#include "compiler/codegen/instruction_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FindInstruction, EveryMnemonicAndShortFormFindsItsFirstRow) {
  for (const InstructionRow* row = InstructionTableBegin(); row != InstructionTableEnd(); ++row) {
    const InstructionRow* found = FindInstruction(row->Mnemonic);
    ASSERT_NE(found, nullptr) << row->Mnemonic;
    EXPECT_EQ(found->Mnemonic, row->Mnemonic);
    if (!row->ShortForm.empty()) {
      EXPECT_EQ(FindInstruction(row->ShortForm), row) << row->ShortForm;
    }
  }
}

TEST(FindInstruction, OnlyTheExactWordIsFound) {
  using namespace std::string_literals;
  for (const std::string& word :
       {""s, "ld"s, "LD\0"s, "L\0D"s, "LDX"s, "MOV1MOV1"s, "BINBCD1X"s, "INCLUDEFILE"s}) {
    EXPECT_EQ(FindInstruction(word), nullptr) << word;
  }
  EXPECT_EQ(FindInstruction("=N")->Mnemonic, "OUTNOT");
}

}  // namespace
