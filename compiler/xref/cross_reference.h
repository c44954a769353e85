#pragma once
// The cross-reference of a program (--xref): every operand by area and
// address, with its labels and each statement that reads, writes or tests
// it; every program label with its definition and each GOTO/GOSUB to it;
// the texts and messages with their numbers. The compile loop shows it each
// placed statement, with its effect record; Text and Json write NAME.XRF
// and NAME.XRF.JSON. A bit that a statement reads is shown as tested.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "compiler/diagnostics/diagnostic.h"

struct Compilation;

class CrossReference {
 public:
  void Observe(Compilation& c, const PlaceView& where);
  std::string Text(const Compilation& c) const;
  std::string Json(const Compilation& c) const;

 private:
  // A statement's use of an operand: its file an index into files_, its
  // mnemonic the instruction table's.
  struct Use {
    uint32_t file = 0, line = 0, column = 0;
    std::string_view mnemonic;
    const char* access;  // "write", "read", "test", "address", "use", "jump"
  };
  struct OperandKey {
    uint32_t address;
    int bit;  // 0..7, or 8 for the whole byte
    auto operator<=>(const OperandKey&) const = default;
  };
  struct Declared {
    std::string name;
    SourcePlace place;
    std::string text;  // a message's or text's words, a label's operand
    int number = 0;
  };
  struct ProgramLabel {
    Declared declared;
    std::vector<Use> uses;
  };

  Use UseAt(const PlaceView& where, std::string_view mnemonic, const char* access);
  SourcePlace PlaceOf(const Use& u) const { return {files_[u.file], u.line, u.column}; }
  std::string WhereOf(const Use& u) const { return files_[u.file] + ":" + std::to_string(u.line); }
  std::string UseJson(const Use& u) const;

  std::vector<std::string> files_;
  // The names of user instructions, kept for their uses: a deque, since the
  // uses view the strings and a short string lives inside its element.
  std::deque<std::string> userMnemonics_;

  std::map<OperandKey, std::vector<Use>> operands_;
  std::map<OperandKey, std::vector<std::string>> labelsOf_;
  std::vector<Declared> operandLabels_, messages_, texts_;
  std::vector<ProgramLabel> programLabels_;
  std::map<std::string, std::vector<Use>> jumps_;  // GOTO/GOSUB uses by label name
};
