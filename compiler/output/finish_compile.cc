#include "compiler/output/finish_compile.h"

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
  RowsText Contents;
  int Failure;  // FatalFailure when it cannot be written
};

// A fatal failure while the error list is still open: it becomes the list's
// last error, so the list never ends on a count of 0.
CompileResult FailWithOpenList(Compilation& c, ErrorReport& report, int failure) {
  RecordError(c, report, FatalErrorText(failure));
  report.WriteErrorList(StatisticsBlock(c));
  return EndWithFatal(report, failure);
}

// A fatal failure after the list was closed on a count of 0: the list is
// written again with the failure as its last error.
CompileResult FailWithClosedList(Compilation& c, ErrorReport& report, const std::string& base,
                                 size_t before_statistics, int failure) {
  report.TruncateErrorList(before_statistics);
  RecordError(c, report, FatalErrorText(failure));
  report.WriteErrorList(StatisticsBlock(c));
  ReplaceFile(c.Files, base + ".ERR", report.ErrorListText());
  report.Env->MessageBox_("Error", FatalErrorText(failure));
  return kCompileFailed;
}

}  // namespace

// The order keeps every earlier file safe: the object, label and listing
// files are written complete under temporary names first; the label and
// listing files replace theirs next; the error list gets its statistics; the
// object file replaces the old one last. A failure at any point leaves the
// earlier object file as it was and an error list that does not report a
// good compile.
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
  const std::string object = base + ".OBJ";
  std::vector<PendingOutput> others = {{base + ".LBL", LabelRows(c), kFatalLabelFile}};
  if (c.Options.ListingFile) others.push_back({base + ".LST", ListingRows(c), kFatalListingFile});
  for (ToolFile& file : ToolFiles(c, base, xref))
    others.push_back({file.Path, RowsText{std::move(file.Text), 0, {}}, kFatalToolFile});

  const std::string_view image(reinterpret_cast<const char*>(c.Image.data()), c.Image.size());
  if (!WriteTemporaryFile(c.Files, object, image)) return FailWithOpenList(c, report, kFatalObjectFile);
  auto drop_object = [&] { c.Files.Remove(TemporaryNameFor(object)); };
  for (size_t i = 0; i < others.size(); ++i) {
    if (!WriteTemporaryRows(c.Files, others[i].Path, others[i].Contents)) {
      drop_object();
      for (size_t j = 0; j < i; ++j) c.Files.Remove(TemporaryNameFor(others[j].Path));
      return FailWithOpenList(c, report, others[i].Failure);
    }
  }
  for (size_t i = 0; i < others.size(); ++i) {
    if (!CommitTemporaryFile(c.Files, others[i].Path)) {
      drop_object();
      for (size_t j = i + 1; j < others.size(); ++j) c.Files.Remove(TemporaryNameFor(others[j].Path));
      return FailWithOpenList(c, report, others[i].Failure);
    }
  }

  const size_t before_statistics = report.ErrorListText().size();
  report.WriteErrorList(StatisticsBlock(c));
  if (!report.CloseErrorList()) {
    drop_object();
    return FailWithClosedList(c, report, base, before_statistics, kFatalErrorList);
  }
  env.Progress.SetLine(1, "Step = " + std::to_string(c.State.StepCount));
  if (!CommitTemporaryFile(c.Files, object))
    return FailWithClosedList(c, report, base, before_statistics, kFatalObjectFile);
  return kCompileOk;
}
