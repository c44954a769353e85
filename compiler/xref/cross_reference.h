#pragma once
// The cross-reference of a program (--xref): every operand by area and
// address, with its labels and each statement that reads, writes or tests
// it, at the column of the operand's word; every program label with its
// definition and each GOTO/GOSUB to it; the texts and messages with their
// numbers. It observes the placed statements; Text and Json write NAME.XRF
// and NAME.XRF.JSON. A bit that a statement reads is shown as tested.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/state/placed_statement.h"

struct Compilation;

class CrossReference : public StatementObserver {
 public:
  // The version of the JSON form, raised when a field changes its meaning.
  static constexpr int kJsonVersion = 1;

  void Placed(const PlacedStatement& s) override;
  // Both forms say first that the program has errors when it has some: the
  // statements with errors are not in it.
  std::string Text(const Compilation& c) const;
  std::string Json(const Compilation& c) const;

 private:
  // A statement's use of an operand: its file an index into Files, its
  // mnemonic the instruction table's.
  struct Use {
    uint32_t File = 0, Line = 0, Column = 0, LastColumn = 0;
    std::string_view Mnemonic;
    const char* Access;    // "write", "read", "test", "address", "use", "jump"
    std::string Text;      // the operand or label as written
    int Width = 0;         // 0: a bit, else bytes
    bool Assumed = false;  // a byte of a block whose length the firmware reads from a constant
  };
  struct OperandKey {
    uint32_t Address;
    int Bit;  // 0..7, or 8 for the whole byte
    auto operator<=>(const OperandKey&) const = default;
  };
  struct Declared {
    std::string Name;
    SourcePlace Place;
    std::string Text;  // a message's or text's words, a label's operand
    int Number = 0;
  };
  struct ProgramLabel {
    Declared Declared_;
    std::vector<Use> Uses;
  };

  Use UseAt(const PlaceView& where, std::string_view mnemonic, const char* access);
  SourcePlace PlaceOf(const Use& u) const { return {Files[u.File], u.Line, u.Column}; }
  std::string WhereOf(const Use& u) const;
  std::string UseJson(const Use& u) const;
  void NoteOperands(const PlacedStatement& s, std::string_view mnemonic);

  std::vector<std::string> Files;
  // The names of user instructions, kept for their uses: a deque, since the
  // uses view the strings and a short string lives inside its element.
  std::deque<std::string> UserMnemonics;

  std::map<OperandKey, std::vector<Use>> Operands;
  std::map<OperandKey, std::vector<std::string>> LabelsOf;
  std::vector<Declared> OperandLabels, Messages, Texts;
  std::vector<ProgramLabel> ProgramLabels;
  std::map<std::string, std::vector<Use>> Jumps;  // GOTO/GOSUB uses by label name
};
