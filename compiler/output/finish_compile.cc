#include "compiler/output/finish_compile.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "compiler/output/compile_environment.h"
#include "compiler/output/error_list.h"
#include "compiler/output/error_report.h"
#include "compiler/output/label_file.h"
#include "compiler/output/listing_file.h"
#include "compiler/output/rows_file.h"
#include "compiler/output/tool_files.h"
#include "compiler/state/compilation.h"
#include "platform/file_system.h"
#include "platform/progress_window.h"

namespace {

struct PendingOutput {
  std::string Path;
  int Failure;  // FatalFailure when it cannot be written
  // Replaced by swapping names where the file system can: a rename over a
  // large file would wait for its write-back to start.
  bool Exchange = false;
  std::string Text;                 // a heading or a whole file
  std::string_view Borrowed;        // when not empty, written in place of Text (the image, without a copy)
  std::unique_ptr<RowSource> Rows;  // after it, if any

  std::string_view Heading() const { return Borrowed.empty() ? std::string_view(Text) : Borrowed; }
};

// A fatal failure while the error list is still open: it becomes the list's
// last error, so the list never ends on a count of 0.
CompileResult FailWithOpenList(Compilation& c, ErrorReport& report, int failure) {
  ListFatalFailure(c, report, FatalErrorText(failure));
  report.WriteErrorList(StatisticsBlock(c));
  return EndWithFatal(report, failure);
}

// A fatal failure after the list was closed on a count of 0: the list is
// written again with the failure as its last error.
CompileResult FailWithClosedList(Compilation& c, ErrorReport& report, const std::string& base,
                                 size_t before_statistics, int failure) {
  report.TruncateErrorList(before_statistics);
  ListFatalFailure(c, report, FatalErrorText(failure));
  report.WriteErrorList(StatisticsBlock(c));
  ReplaceFile(c.Files, base + ".ERR", report.ErrorListText());
  report.Env->MessageBox_("Error", FatalErrorText(failure));
  return kCompileFailed;
}

// An output put in place by the commit, with what it replaced until every
// output is in place, so that a later failure can put that back.
class CommittedFile {
 public:
  CommittedFile(FileSystem& files, std::string path) : Files(files), Path(std::move(path)) {}

  // Puts the temporary file in place. `exchange`: by swapping the names where
  // the file system can, which leaves the old file under the temporary name;
  // otherwise by a rename, with the old file's bytes read first when `keep`
  // asks for them.
  bool Commit(bool exchange, bool keep) {
    if (exchange && Files.Exchange(TemporaryNameFor(Path), Path)) return Swapped = true;
    Kept = keep;
    if (keep) Before = Files.ReadBytes(Path);
    return CommitTemporaryFile(Files, Path);
  }
  // Puts back the file that Commit replaced (none: removes the new one).
  void PutBack() {
    const std::string temporary = TemporaryNameFor(Path);
    if (Swapped) {
      Swapped = false;
      if (Files.Exchange(temporary, Path)) Files.Remove(temporary);
      else Files.Rename(temporary, Path);
    } else if (Kept) {
      if (Before) ReplaceFile(Files, Path, Before->Bytes());
      else Files.Remove(Path);
    }
  }
  // Lets go of the file that Commit replaced.
  void Release() {
    if (Swapped) Files.Remove(TemporaryNameFor(Path));
    Swapped = false;
  }

 private:
  FileSystem& Files;
  std::string Path;
  bool Swapped = false;
  bool Kept = false;
  std::unique_ptr<FileBytes> Before;
};

void DropTemporaries(FileSystem& files, const std::vector<PendingOutput>& outputs, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) files.Remove(TemporaryNameFor(outputs[i].Path));
}

}  // namespace

// Every file is written complete under its temporary name first; then the
// error list gets its statistics; then the files replace theirs in the order
// object, label file, listing, tool files. The object is renamed over its
// old file; the label file and listing, the large ones, swap names with
// theirs where the file system can. The object and label files that are
// replaced are kept aside until the rest are in place: a later failure
// puts them back, so that a new object never stands beside an old label file
// or the other way round. A failure at any point leaves an error list that
// does not report a good compile.
CompileResult FinishCompile(Compilation& c, ErrorReport& report, const std::string& base,
                            const CrossReference* xref) {
  const CompileEnvironment& env = *report.Env;
  if (c.State.ErrorCount != 0) {
    // What was read is still worth navigating: the cross-reference says
    // that the program has errors; the other files stay unwritten.
    for (const ToolFile& file : CrossReferenceFile(c, base, xref))
      if (!ReplaceFile(c.Files, file.Path, file.Text)) return FailWithOpenList(c, report, kFatalToolFile);
    report.WriteErrorList(StatisticsBlock(c));
    if (!report.CloseErrorList()) return EndWithFatal(report, kFatalErrorList);
    env.Progress.SetLine(1, "Step = " + std::to_string(c.State.StepCount));
    env.MessageBox_("Error", "Found N. " + std::to_string(c.State.ErrorCount) + " errors: view error file " +
                                 c.Options.ProgramName + ".ERR");
    return kCompileFailed;
  }

  c.Model.FinishImage(c.Image, c.Summary());
  const std::string_view image(reinterpret_cast<const char*>(c.Image.data()), c.Image.size());
  std::vector<PendingOutput> outputs;
  outputs.push_back({base + ".OBJ", kFatalObjectFile, false, {}, image, nullptr});
  outputs.push_back({base + ".LBL", kFatalLabelFile, true, {}, {}, LabelRows(c)});
  if (c.Options.ListingFile)
    outputs.push_back({base + ".LST", kFatalListingFile, true, ListingHeading(c), {}, ListingRows(c)});
  for (ToolFile& file : ToolFiles(c, base, xref, env.Listing))
    outputs.push_back({file.Path, kFatalToolFile, false, std::move(file.Text), {}, nullptr});

  for (size_t i = 0; i < outputs.size(); ++i) {
    if (!WriteTemporaryRows(c.Files, outputs[i].Path, outputs[i].Heading(), outputs[i].Rows.get())) {
      DropTemporaries(c.Files, outputs, 0, i);
      return FailWithOpenList(c, report, outputs[i].Failure);
    }
  }

  const size_t before_statistics = report.ErrorListText().size();
  report.WriteErrorList(StatisticsBlock(c));
  if (!report.CloseErrorList()) {
    DropTemporaries(c.Files, outputs, 0, outputs.size());
    return FailWithClosedList(c, report, base, before_statistics, kFatalErrorList);
  }
  env.Progress.SetLine(1, "Step = " + std::to_string(c.State.StepCount));

  constexpr size_t kKept = 2;  // the object and the label file
  std::vector<CommittedFile> committed;
  committed.reserve(outputs.size());
  for (size_t i = 0; i < outputs.size(); ++i) {
    committed.emplace_back(c.Files, outputs[i].Path);
    if (committed[i].Commit(outputs[i].Exchange, i < kKept)) continue;
    DropTemporaries(c.Files, outputs, i + 1, outputs.size());
    for (size_t k = kKept; k < i; ++k) committed[k].Release();
    for (size_t k = std::min(i, kKept); k-- > 0;) committed[k].PutBack();
    return FailWithClosedList(c, report, base, before_statistics, outputs[i].Failure);
  }
  for (CommittedFile& file : committed) file.Release();
  return kCompileOk;
}
