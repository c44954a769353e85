#pragma once
// The state of one compile: the options, the model, the object image, the
// compiler-wide state shared with the handlers, the tables, and the state of
// the statement being compiled. Everything here lives for one run.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "compiler/code/statement_code.h"
#include "compiler/model/code_model.h"
#include "compiler/model/compile_options.h"
#include "compiler/source/statement_scan.h"
#include "compiler/state/listing_table.h"
#include "compiler/state/statement_effects.h"
#include "compiler/symbols/declaration_places.h"
#include "compiler/symbols/label_tables.h"

class FileSystem;
struct InstructionRow;

// The numbers shown as "Fatal Error (n)".
enum FatalFailure : int {
  kFatalNestedInclude = 1,
  kFatalErrorList = 2,  // the error list cannot be created or written
  kFatalObjectFile = 3,
  kFatalLabelFile = 4,
  kFatalListingFile = 5,
  kFatalSourceUnreadable = 6,  // the source exists but cannot be read
  kFatalInternal = 7,          // a failure the compile did not foresee
  kFatalToolFile = 8,          // a file of the tool options (--hex, ...)
};

// Per-statement state, cleared before each statement.
struct Statement {
  // The line as read (letters not converted, no line end), a view into the
  // source that is valid while the statement is compiled.
  std::string_view SourceLine;
  std::string Upper;                    // the line in capitals when it has small letters
  StatementWords Words;                 // views into SourceLine or Upper
  const InstructionRow* Row = nullptr;  // the instruction table's row, when Word1 names one
  StatementCode Code;                   // what the statement emits
  StatementEffects Effects;  // its failure and everything else it does, committed once it is placed
};

// Compiler-wide scalar state. Cheap to copy (it holds no strings): it is
// saved before every statement, since a statement that moves to the next
// bank is compiled again from the saved copy.
struct CompilerState {
  uint32_t CodeAddress = 0;  // the model's CodeStart to begin with
  uint32_t StepCount = 0;
  uint32_t ErrorCount = 0;
  uint32_t CachedAddress = 0;  // 0: nothing cached
  int BitDepth = 0;            // 0..8
  bool RungClosed = false;
  bool JmpOpen = false;
  uint32_t JmpPatchPos = 0;
  uint32_t EndCount = 0;
  uint32_t SubroutineCount = 0;
  bool InSubroutine = false;
  HighWaterMarks Marks;
  uint32_t TextTop = 0x1FEF;
};

static_assert(std::is_trivially_copyable_v<CompilerState>, "the state is saved before every statement");

struct ReadingState {
  uint32_t MainLineNo = 0;
  bool IncludeActive = false;
  std::string IncludeName;
  uint32_t IncludeLineNo = 0;
  bool IncludeHeadingArmed = false;
};

inline constexpr size_t kListingCapacity = 50000;
inline constexpr int kMessageTableCapacity = 2049;  // numbers 0..2048

struct Compilation {
  Compilation(const CompileOptions& given, const CodeModel& code_model, FileSystem& file_system)
      : Options(code_model.EffectiveOptions(given)),
        Model(code_model),
        Files(file_system),
        Image(code_model.CreateImage()),
        Scope{Options.XMemory, code_model.HasFastPulseBits()} {
    State.CodeAddress = code_model.CodeStart();
    State.TextTop = code_model.TextTopStart();
  }

  const CompileOptions Options;  // as in force for the model
  const CodeModel& Model;
  FileSystem& Files;

  std::vector<uint8_t> Image;  // ObjectImage: offsets are code addresses
  const OperandScope Scope;    // what operand texts are read by
  CompilerState State;
  // The open JMP, its file named as the tables name files. Kept outside
  // State, which is copied before every statement: only a JMP writes it, and
  // a JMP moved to the next bank writes it again.
  SourcePlace JmpAt;
  ReadingState Reading;
  Statement Stmt;

  OperandLabelTable OperandLabels;
  DeclarationPlaces OperandLabelPlaces{OperandLabelTable::kCapacity};  // entry by entry
  ProgramLabelTable ProgramLabels;
  LabelReferenceTable References;

  std::vector<std::string> Messages;  // MessageTable, sized on first use
  int HighestMessage = -1;
  uint32_t MessageTableAddress = 0;
  // The default password setting of this run was not valid (reported at the
  // end of the source).
  bool DefaultPasswordInvalid = false;

  ListingTable Listing;
  bool ListingFull = false;

  // User instruction bodies by name (nullopt: no such file), probed once.
  std::unordered_map<std::string, std::optional<std::string>> UserInstructions;

  // The line number and file name that messages and references carry for
  // the line being read: the included file's while one is read.
  uint32_t CurrentLine() const { return Reading.IncludeActive ? Reading.IncludeLineNo : Reading.MainLineNo; }
  const std::string& CurrentFile() const {
    return Reading.IncludeActive ? Reading.IncludeName : Options.ProgramName;
  }
  PlaceView Position(uint32_t column = 0) const { return {CurrentFile(), CurrentLine(), column}; }
  // The columns of `word`, a view into the statement's words.
  WordRange ColumnsOf(std::string_view word) const {
    const char* line = Stmt.SourceLine.data();
    if (word.data() >= line && word.data() + word.size() <= line + Stmt.SourceLine.size() && !word.empty()) {
      const auto first = static_cast<uint32_t>(word.data() - line) + 1;
      return {first, first + static_cast<uint32_t>(word.size()) - 1};
    }
    return UpperColumnsOf(word);
  }
  WordRange UpperColumnsOf(std::string_view word) const;

  // What the model writes into the header and counts in the statistics.
  ProgramSummary Summary() const {
    ProgramSummary program{State.CodeAddress, State.TextTop, State.Marks, std::nullopt};
    if (Options.Terminal) program.MessageTable = HighestMessage >= 0 ? MessageTableAddress : 0;
    return program;
  }
};

// Applies the statement's effects to the compile: its labels (operand labels
// with their places) and GOTO/GOSUB references enter their tables and its
// patches the image. The handlers have checked that the tables have room.
// The high-water marks a statement raised are kept whether it failed or not.
void CommitRecordedEffects(Compilation& c);
inline void CommitStatementEffects(Compilation& c) {
  if (c.Stmt.Effects.Commits()) CommitRecordedEffects(c);  // most lines record at most operand uses
}
