// The compile loop: open the source and the error list, read the source line
// by line (with one included file at a time), scan and dispatch each
// statement, place its code in the image, then the end-of-source steps and
// the output files.
#include "compiler/driver/compile_loop.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#include "compiler/driver/dispatch.h"
#include "compiler/output/error_list.h"
#include "compiler/output/error_report.h"
#include "compiler/output/finish_compile.h"
#include "compiler/source/source_lines.h"
#include "compiler/source/statement_scan.h"
#include "compiler/state/compilation.h"
#include "compiler/statements/end_of_source.h"
#include "compiler/statements/password.h"
#include "compiler/warnings/program_warnings.h"
#include "compiler/xref/cross_reference.h"
#include "platform/file_system.h"
#include "platform/progress_window.h"

namespace {

// The driver's side of one compile: the error list being written and the
// source files being read.
struct DriverRun {
  explicit DriverRun(CompileEnvironment* environment) : Env(environment), Report(environment) {}
  CompileEnvironment* Env;
  ErrorReport Report;
  // No line is viewed after the next is read (listing rows copy theirs), so
  // each reads through its own reused buffer.
  SourceLines Main, Include;
};

// The source file's pieces as SourceLines takes them.
class FilePieces : public ByteStream {
 public:
  explicit FilePieces(std::unique_ptr<FileReader> file) : File(std::move(file)) {}
  std::optional<size_t> Read(char* into, size_t size) override { return File->Read(into, size); }

 private:
  std::unique_ptr<FileReader> File;
};

const std::string kListingFull = "Listing table full (max " + std::to_string(kListingCapacity) + " lines)";

// Rows feed only the listing files, so without one none are kept.
bool KeepsRows(const Compilation& c) { return c.Options.ListingFile || c.Options.Tool.Asm; }

// The row of the line just read (rows are kept); null once the table is
// full.
ListingRow* StartRow(Compilation& c, ErrorReport& report, std::string_view line) {
  // The capacity is the listing file's; the annotated listing alone has none.
  if (c.Options.ListingFile && c.Listing.size() >= kListingCapacity) {
    if (!c.ListingFull) RecordError(c, report, kListingFull);
    c.ListingFull = true;
    return nullptr;
  }
  return &c.Listing.Start(c.Reading.MainLineNo, c.Reading.IncludeLineNo, line);
}

// Drops what a compile of the statement produced, before it is compiled again.
void ClearStatementResult(Compilation& c) {
  c.Stmt.Code.clear();
  c.Stmt.Effects.Clear();
}

// Where the statement's code goes once the model moved it to `moved`, a
// later address (the next bank); nullopt when it does not fit. The statement
// is compiled again there from the state saved before it and with a fresh
// record of effects, so that its patch positions follow it and its code
// never counts on the accumulator cache across the move.
[[gnu::noinline]] std::optional<uint32_t> MoveStatement(Compilation& c, const CompilerState& saved,
                                                        uint32_t moved) {
  c.State = saved;
  c.State.CodeAddress = moved;
  c.State.CachedAddress = 0;
  ClearStatementResult(c);
  DispatchStatement(c);
  if (c.Stmt.Effects.Failed() || c.Stmt.Code.empty()) return c.State.CodeAddress;
  std::optional<uint32_t> placed = c.Model.Place(c.State.CodeAddress, c.Stmt.Code.size());
  if (placed && *placed != c.State.CodeAddress) return std::nullopt;  // moves only once
  return placed;
}

// Places the statement's code, commits its effects and records its error.
// The effects of a statement whose code did not fit are committed too: its
// references then still name their labels at the end of the source.
// Returns where the code went and its length.
std::pair<uint32_t, uint16_t> ConcludeStatement(Compilation& c, ErrorReport& report, ListingRow* row,
                                                const CompilerState& saved) {
  Statement& s = c.Stmt;
  uint32_t start = c.State.CodeAddress;
  uint16_t length = 0;
  if (!s.Effects.Failed() && !s.Code.empty()) {
    std::optional<uint32_t> placed = c.Model.Place(start, s.Code.size());
    if (placed && *placed != start) placed = MoveStatement(c, saved, *placed);
    if (!s.Effects.Failed() && !s.Code.empty()) {
      const std::vector<uint8_t>& bytes = s.Code.bytes();
      const size_t size = bytes.size();
      if (placed && *placed + size <= c.Image.size()) {
        // A statement is a few bytes: a loop beats a call to copy them.
        uint8_t* to = c.Image.data() + *placed;
        for (size_t i = 0; i < size; ++i) to[i] = bytes[i];
        start = *placed;
        length = static_cast<uint16_t>(size);
        c.State.CodeAddress = *placed + static_cast<uint32_t>(size);
        ++c.State.StepCount;
      } else {
        s.Effects.Fail("Out of Object Memory");
      }
    } else {
      start = c.State.CodeAddress;
    }
  }
  CommitStatementEffects(c);
  if (s.Effects.Failed()) {
    const StatementFailure& failure = *s.Effects.Failure();
    if (!failure.Fatal) {
      const uint32_t column =
          s.Effects.Blamed().First ? s.Effects.Blamed().First : WordColumn(s.SourceLine, 1);
      RecordError(c, report, failure.ErrorText, column, failure.Note ? &*failure.Note : nullptr);
    }
  }
  if (row) {
    row->NumStep = c.State.StepCount;
    row->OBJPointer = start;
    row->OBJLen = length;
  }
  return {start, length};
}

// What reads the placed statements beyond the compile itself: the
// warnings, the cross-reference and the environment's observer, those asked
// for.
struct StatementReaders {
  StatementObserver* Observers[3] = {};
  size_t Count = 0;
  // The file being read as reports name it.
  std::string Shown;
  bool ShownInclude = false, NewFile = true;
  PlaceView At;  // the place of the statement being compiled

  void Add(StatementObserver* observer) {
    if (observer) Observers[Count++] = observer;
  }
  // Shown is made again when the loop opens another file (NewFile) or goes
  // back from an included one.
  PlaceView Place(const Compilation& c, const ErrorReport& report, uint32_t column) {
    if (NewFile || ShownInclude != c.Reading.IncludeActive) {
      NewFile = false;
      ShownInclude = c.Reading.IncludeActive;
      Shown = CurrentPlace(c, report, 0).File;
    }
    return {Shown, c.CurrentLine(), column};
  }
  void Finished() {
    for (size_t i = 0; i < Count; ++i) Observers[i]->Finished();
  }
};

// True for a remark or blank line while the record holds nothing (`empty`,
// as the last line left it): it stays so, and only the listing row needs
// the place. Remarks and blank lines come in runs, so this is most lines.
bool AnotherEmptyLine(Compilation& c, std::string_view line, ListingRow* row, bool empty) {
  if (!empty || !(line.empty() || HoldsNoWords(line))) return false;
  c.Stmt.SourceLine = line;
  if (row) {
    row->NumStep = c.State.StepCount;
    row->OBJPointer = c.State.CodeAddress;
    row->OBJLen = 0;
  }
  return true;
}

// The statement's strings and code buffer are cleared, not replaced, and
// `saved` is assigned over, so that a line costs no allocation once the
// buffers have grown to the longest line.
void CompileLine(Compilation& c, ErrorReport& report, std::string_view line, ListingRow* row,
                 CompilerState& saved, StatementReaders& readers) {
  Statement& s = c.Stmt;
  ClearStatementResult(c);
  s.SourceLine = line;
  // A line without words (a remark, a blank line) compiles to nothing: it is
  // not scanned, never moves and needs no saved state.
  if (HoldsNoWords(line)) {
    s.Words = StatementWords{};
    s.Row = nullptr;
  } else {
    ScanStatementInto(line, s.Upper, s.Words);
    // Taken before the statement runs: an INCLUDE switches to its file.
    if (readers.Count) readers.At = readers.Place(c, report, WordColumn(line, 1));
    saved = c.State;
    DispatchStatement(c);
  }
  const auto [start, length] = ConcludeStatement(c, report, row, saved);
  // Remarks and blank lines are no statements.
  if (readers.Count == 0 || s.Words.Word1.empty()) return;
  const PlacedStatement placed{
      readers.At,
      line,
      s.Words,
      s.Row,
      start,
      length ? std::span<const uint8_t>(c.Image.data() + start, length) : std::span<const uint8_t>(),
      s.Effects};
  for (size_t i = 0; i < readers.Count; ++i) readers.Observers[i]->Placed(placed);
}

// The warnings looked for are those switched on; with -Werror each is an
// error of the compile.
void ReportWarnings(Compilation& c, ErrorReport& report, ProgramWarnings& warnings) {
  const CompileEnvironment* env = report.Env;
  if (c.Options.Tool.WarningsAsErrors) {
    for (Diagnostic& d : warnings.Finish()) RecordWarningAsError(c, report, std::move(d));
  } else if (env && env->WarningSink) {
    warnings.Finish(*env->WarningSink);
  } else if (env && env->Report) {
    struct : DiagnosticSink {
      const CompileEnvironment* Env = nullptr;
      void Report(const DiagnosticView& d) override { Env->Report(OwnedOf(d)); }
    } records;
    records.Env = env;
    warnings.Finish(records);
  }
  if (env && env->FlushReports) env->FlushReports();
}

bool AnyWarningOn(const ToolOptions& tool) {
  for (const WarningRow& row : WarningRows())
    if (tool.Warns(row.Id)) return true;
  return false;
}

// The next line of the source, from the included file while one is open;
// false at the end of the source. The line stays valid until the next call.
bool NextLine(Compilation& c, DriverRun& run, std::string_view& line) {
  bool reached_end = false;
  if (c.Reading.IncludeActive) {
    if (!run.Include.AtEnd()) {
      std::string_view read = run.Include.ReadLine(reached_end);
      if (!(reached_end && read.empty())) {
        ++c.Reading.IncludeLineNo;
        line = read;
        return true;
      }
    }
    c.Reading.IncludeActive = false;
    run.Include = SourceLines();
  }
  if (run.Main.AtEnd()) return false;
  std::string_view read = run.Main.ReadLine(reached_end);
  // A read that failed ends the lines: the last one may be cut short.
  if (reached_end && (read.empty() || run.Main.ReadFailed())) return false;
  ++c.Reading.MainLineNo;
  line = read;
  return true;
}

CompileResult Compile(const CompileOptions& options, CompileEnvironment& env, DriverRun& run) {
  const std::string base = env.ProgramPath.empty() ? options.ProgramName : env.ProgramPath;
  auto owned = std::make_unique<Compilation>(options, ModelFor(options.ProgramModel), env.Files);
  Compilation& c = *owned;

  std::optional<std::string> source_path = env.Files.Locate(base + ".PRG");
  ErrorReport& report = run.Report;
  if (!source_path) return EndWithFatal(report, "Source file " + options.ProgramName + ".PRG not found");
  std::unique_ptr<FileReader> source = env.Files.OpenReader(*source_path);
  if (!source) return EndWithFatal(report, kFatalSourceUnreadable);
  run.Main = SourceLines(std::make_unique<FilePieces>(std::move(source)), SourceLines::Keep::kLastLine);
  if (run.Main.ReadFailed()) return EndWithFatal(report, kFatalSourceUnreadable);
  report.MainFile = *source_path;

  report.ErrorFile = env.Files.Recreate(base + ".ERR");
  if (!report.ErrorFile) return EndWithFatal(report, kFatalErrorList);
  StoreDefaultPassword(c);
  report.WriteErrorList(ErrorListHeading(c, env.Clock()));

  std::string_view line;
  CompilerState saved;
  uint32_t shown_step = 1;  // no multiple of 100: the first count is shown
  std::optional<ProgramWarnings> warnings;
  if (AnyWarningOn(c.Options.Tool))
    warnings.emplace(c.Options.Tool.NoWarnings ? WarningSet{} : c.Options.Tool.Warnings);
  std::optional<CrossReference> xref;
  if (c.Options.Tool.Xref != XrefFormat::kNone) xref.emplace();
  StatementReaders readers;
  bool empty_record = false;  // the record holds nothing, as a line without words leaves it
  readers.Add(warnings ? &*warnings : nullptr);
  readers.Add(xref ? &*xref : nullptr);
  readers.Add(env.Observer);
  const bool keeps_rows = KeepsRows(c);
  while (NextLine(c, run, line)) {
    ListingRow* row = keeps_rows ? StartRow(c, report, line) : nullptr;
    bool pumped = false;
    if (!AnotherEmptyLine(c, line, row, empty_record)) {
      CompileLine(c, report, line, row, saved, readers);
      StatementEffects& effects = c.Stmt.Effects;
      empty_record = c.Stmt.Words.Word1.empty() && c.Stmt.Code.empty() && effects.Empty();
      if (effects.Fatal()) return EndWithFatal(report, effects.Fatal());
      if (std::optional<IncludedFile>& file = effects.Include()) {
        run.Include = SourceLines(std::move(file->Text), SourceLines::Keep::kLastLine);
        report.IncludeFile = std::move(file->Path);
        readers.NewFile = true;
        if (warnings)
          report.Includes.try_emplace(CurrentPlace(c, report, 0).File,
                                      ErrorReport::Included{c.Reading.IncludeName, c.Reading.MainLineNo});
      }
      if (report.ErrorListFailed) return EndWithFatal(report, kFatalErrorList);
      if (c.State.StepCount % 100 == 0 && c.State.StepCount != shown_step) {
        // Once per new hundred: remark lines at the same count do not service
        // the window again (a check of its queue is costly under Wine).
        env.Progress.SetLine(1, "Step = " + std::to_string(c.State.StepCount));
        shown_step = c.State.StepCount;
        env.Progress.Pump();
        pumped = true;
      }
    }
    if (!pumped) env.Progress.Poll();
    if (env.Progress.Closed()) {
      report.CloseErrorList();
      return kCompileAbandoned;
    }
  }
  if (run.Main.ReadFailed()) return EndWithFatal(report, kFatalSourceUnreadable);
  for (const EndOfSourceError& e : ResolveEndOfSource(c)) {
    if (e.Place.File.empty()) RecordError(c, report, e.Text);
    else RecordErrorAt(c, report, e.Text, e.Place, e.WholeText);
  }
  readers.Finished();
  if (warnings) ReportWarnings(c, report, *warnings);
  return FinishCompile(c, report, base, xref ? &*xref : nullptr);
}

}  // namespace

CompileResult RunCompileLoop(const CompileOptions& options, CompileEnvironment& env) {
  DriverRun run(&env);
  try {
    return Compile(options, env, run);
  } catch (const std::bad_alloc&) {
    return EndWithFatal(run.Report, "Out of Label working Memory");
  } catch (const std::exception&) {
    return EndWithFatal(run.Report, kFatalInternal);
  }
}
