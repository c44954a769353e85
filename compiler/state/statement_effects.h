#pragma once
// What one statement does besides its code: the record that its handler
// fills and that the compile loop commits once the statement is placed. A
// statement moved to the next bank is compiled again from a fresh record, so
// nothing of the first attempt stays. Readers that look past the statement
// (warnings, a cross-reference) read the record before the next statement
// starts: its texts are views into the statement's words and into the name
// of the file being read, valid until then. A statement with an error may
// have recorded operand uses before it failed; labels, references and patches
// are recorded only once nothing can fail after them.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/model/code_model.h"
#include "compiler/symbols/label_tables.h"

// A statement's place is a PlaceView: the program or the included part (as
// messages name it), the line within it, and a column (0 where the record
// keeps columns of its own).

// The columns (from 1) of one word in its line: the first and the last.
struct WordRange {
  uint32_t First = 0, Last = 0;  // 0: not a word of the line
};

// A bit or a byte operand that the statement's code reads, writes or takes
// the address of (the routine or user code behind the address decides), or
// a constant it reads.
struct OperandUse {
  enum Kind { kRead, kWrite, kAddress };
  Kind Use = kRead;
  int Width = 0;           // 0: a bit; else 1, 2 or 4 bytes
  std::string_view Text;   // as written: the operand, or the operand label's name
  std::string_view Area;   // the name of the area's table row ("M", "0-31", "K2", ...)
  uint32_t Address = 0;    // a constant: its value
  int Bit = -1;            // 0..7 for a bit
  bool Indirect = false;   // the address is that of a pointer to the operand
  bool Constant = false;   // a constant (Area "K..."): no place in memory
  std::string_view Label;  // the operand label Text names (without "@"); empty: written directly
  int Counter = -1;        // the timer/counter number of a C.n operand
  WordRange Columns;       // the word as written in the statement's line
};

// An operand label that stood for its operand.
struct LabelUse {
  std::string_view Name;
  uint32_t Entry = 0;  // its entry in the operand label table: the labels in the order declared
  WordRange Columns;   // the name in the statement's line
};

// A label the statement declares: an operand label with its operand text
// and comment, or a program label with its address.
struct LabelDefinition {
  enum Kind { kOperand, kProgram };
  Kind Of = kOperand;
  std::string_view Name;
  std::string_view Operand;  // operand labels: the text as written
  std::string_view Comment;  // operand labels: as the label file keeps it
  uint32_t Address = 0;      // program labels
  PlaceView At;              // At.Column: of the name, for reports
  uint32_t Kept = 0;  // operand labels: the operand as the operand parser keeps it (0: parsed at each use)
  // Operand labels: what the operand resolves to (nothing for a constant).
  std::string_view Area;
  uint32_t ResolvedAddress = 0;
  int Bit = -1;
  bool Resolved = false;  // a bit or a byte in memory
  // Operand labels: the declaration's look-up of the name, so that the
  // table adds it without a second one.
  LabelProbe Probe;
};

// A GOTO/GOSUB whose target address bytes lie at PatchPosition, patched at
// the end of the source.
struct LabelReference {
  std::string_view Name;
  uint32_t PatchPosition = 0;
  PlaceView At;  // At.Column: of the label word, for reports
};

// Bytes the statement writes into the image outside its code: a text line
// below the text pointer, the program password.
struct ImagePatch {
  uint32_t At = 0;
  std::string Bytes;
};

// A flow statement's target, written the program model's way (JME closing
// its JMP).
struct TargetPatch {
  uint32_t Position = 0;
  uint32_t Target = 0;
};

// How a statement failed: the message the error list shows for it, or a
// FatalFailure that ends the run after it. A failed statement places no code.
struct StatementFailure {
  std::string ErrorText;  // empty for a fatal failure
  int Fatal = 0;          // a FatalFailure; 0 for a listed error
  // A place that explains ErrorText (the first declaration of a name
  // declared again, its file named as the tables name files): reports show
  // it, the error list does not.
  std::optional<DiagnosticNote> Note;
};

// A source file that an INCLUDE statement opened, read whole.
struct IncludedFile {
  std::string Path;  // as opened
  std::string Text;
};

// Handlers record through the methods; the loop reads the lists. Most lines
// record nothing (remarks, blank lines) or only their operands' uses (most
// bit instructions), so the record keeps which parts it filled: clearing
// empties only those, and the commit runs only for a part that changes the
// compile (marks, labels, references, patches).
class StatementEffects {
 public:
  void Use(const OperandUse& use) { Note(kOperands, Operands_).push_back(use); }
  // The high-water marks a successful parse of the statement raises; kept
  // when the statement fails.
  void Raise(const HighWaterMarks& marks) {
    Filled_ |= kMarks;
    Marks_.HighestSlave = std::max(Marks_.HighestSlave, marks.HighestSlave);
    Marks_.CounterCount = std::max(Marks_.CounterCount, marks.CounterCount);
    Marks_.ImpulseCount = std::max(Marks_.ImpulseCount, marks.ImpulseCount);
  }
  void UseLabel(const LabelUse& use) { Note(kLabelUses, LabelUses_).push_back(use); }
  // Built in its place in the record (the fields of LabelDefinition, in
  // order), where the compiler builds an aggregate from parentheses.
  template <class... Fields>
  void Define(Fields&&... fields) {
#ifdef __cpp_aggregate_paren_init
    Note(kDefinitions, Definitions_).emplace_back(std::forward<Fields>(fields)...);
#else
    Note(kDefinitions, Definitions_).push_back(LabelDefinition{std::forward<Fields>(fields)...});
#endif
  }
  void Refer(const LabelReference& reference) { Note(kReferences, References_).push_back(reference); }
  void Patch(ImagePatch patch) { Note(kPatches, Patches_).push_back(std::move(patch)); }
  void PatchTarget(const TargetPatch& patch) { Note(kTargetPatches, TargetPatches_).push_back(patch); }
  void RequestInclude(IncludedFile file) {
    Filled_ |= kInclude;
    Include_ = std::move(file);
  }
  // The statement's one failure; a later one replaces an earlier one.
  void Fail(std::string error_text, std::optional<DiagnosticNote> note = std::nullopt) {
    Filled_ |= kFailure;
    Failure_ = StatementFailure{std::move(error_text), 0, std::move(note)};
  }
  // The first operand word at fault, which a failure is reported at (an
  // empty range, or none: the instruction word).
  void Blame(const WordRange& word) {
    if (word.First == 0 || Blamed_.First != 0) return;
    Filled_ |= kBlamed;
    Blamed_ = word;
  }
  const WordRange& Blamed() const { return Blamed_; }
  void FailFatally(int failure) {
    Filled_ |= kFailure;
    Failure_ = StatementFailure{{}, failure, std::nullopt};
  }

  const std::vector<OperandUse>& Operands() const { return Operands_; }
  const HighWaterMarks& Marks() const { return Marks_; }
  bool RaisesMarks() const { return (Filled_ & kMarks) != 0; }
  const std::vector<LabelUse>& LabelUses() const { return LabelUses_; }
  const std::vector<LabelDefinition>& Definitions() const { return Definitions_; }
  const std::vector<LabelReference>& References() const { return References_; }
  const std::vector<ImagePatch>& Patches() const { return Patches_; }
  const std::vector<TargetPatch>& TargetPatches() const { return TargetPatches_; }
  // The file to read next, line by line, until its end.
  std::optional<IncludedFile>& Include() { return Include_; }
  const std::optional<IncludedFile>& Include() const { return Include_; }
  const std::optional<StatementFailure>& Failure() const { return Failure_; }
  bool Failed() const { return (Filled_ & kFailure) != 0; }
  // A FatalFailure: the run ends after this statement; 0 for none.
  int Fatal() const { return Failed() ? Failure_->Fatal : 0; }

  bool Empty() const { return Filled_ == 0; }
  // True when committing the record changes the compile: it raises marks,
  // declares labels, refers to them or patches the image.
  bool Commits() const { return (Filled_ & kCommitted) != 0; }
  // Empties the record; the lists keep their capacity. A bit instruction
  // fills only its operand's use, and its label's when a label names it; an
  // operand label declaration its operand's use and its definition.
  void Clear() {
    if ((Filled_ & ~(kOperands | kLabelUses)) == 0) {
      Operands_.clear();
      LabelUses_.clear();
      Filled_ = 0;
    } else if ((Filled_ & ~(kOperands | kDefinitions)) == 0) {  // a declaration
      Operands_.clear();
      Definitions_.clear();
      Filled_ = 0;
    } else {
      ClearFilled();
    }
  }

  // The parts of the record filled since it was last cleared.
  enum Part : uint16_t {
    kOperands = 1 << 0,
    kMarks = 1 << 1,
    kLabelUses = 1 << 2,
    kDefinitions = 1 << 3,
    kReferences = 1 << 4,
    kPatches = 1 << 5,
    kTargetPatches = 1 << 6,
    kInclude = 1 << 7,
    kFailure = 1 << 8,
    kBlamed = 1 << 9,
  };
  bool Holds(Part part) const { return (Filled_ & part) != 0; }

 private:
  static constexpr uint16_t kCommitted = kMarks | kDefinitions | kReferences | kPatches | kTargetPatches;
  static constexpr uint16_t kRare = kReferences | kPatches | kTargetPatches | kInclude | kFailure | kBlamed;

  template <class List>
  List& Note(Part part, List& list) {
    Filled_ |= part;
    return list;
  }
  void ClearFilled();
  void ClearRare();

  uint16_t Filled_ = 0;  // Part flags
  std::vector<OperandUse> Operands_;
  HighWaterMarks Marks_;
  std::vector<LabelUse> LabelUses_;
  std::vector<LabelDefinition> Definitions_;
  std::vector<LabelReference> References_;
  std::vector<ImagePatch> Patches_;
  std::vector<TargetPatch> TargetPatches_;
  std::optional<IncludedFile> Include_;
  std::optional<StatementFailure> Failure_;
  WordRange Blamed_;
};
