#include "compiler/output/finish_compile.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "compiler/state/compilation.h"
#include "compiler/output/compile_environment.h"
#include "compiler/output/error_list.h"
#include "compiler/output/error_report.h"
#include "compiler/output/tool_files.h"
#include "platform/file_system.h"
#include "platform/progress_window.h"

namespace {

constexpr const char* kEol = "\r\n";

// A listing row is written in place, digit by digit: with five numbers in
// each of up to 50,000 rows, snprintf took most of a listing's time.

// " %u" in a field of 12 blanks (a 32-bit number has at most 10 digits).
void PutNumber(char* field, uint32_t value) {
  char digits[10];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (char* at = field + 1; n > 0;) *at++ = digits[--n];
}

// " %05XH     " in a field of 12 blanks: at least five hex digits.
void PutAddress(char* field, uint32_t address) {
  static const char kHex[] = "0123456789ABCDEF";
  int shift = 16;
  while (shift < 28 && address >> (shift + 4) != 0) shift += 4;
  char* at = field + 1;
  for (; shift >= 0; shift -= 4) *at++ = kHex[address >> shift & 15];
  *at = 'H';
}

}  // namespace

namespace {

// One label file row of fixed columns: blanks, with each field copied into its place.
void AppendLabelRow(std::string& text, const OperandLabelEntry& label) {
  constexpr size_t kOperand = 33, kComment = 69, kEnd = 149, kRow = 151;
  const size_t at = text.size();
  text.append(kRow, ' ');
  char* row = text.data() + at;
  auto put = [](char* to, std::string_view field, size_t width) {
    field = field.substr(0, width);
    std::copy(field.begin(), field.end(), to);
  };
  put(row, label.name, 32);
  put(row + kOperand, label.operand, 35);
  put(row + kComment, label.comment, 80);
  row[kEnd] = '\r';
  row[kEnd + 1] = '\n';
}

std::string ListingHeading(const Compilation& c) {
  return "COMPILER LIST - Program: " + c.options.ProgramName + kEol + kEol +
         "NumRow      IncNumRow   NumStep     OBJPointer  OBJLen      PrgLine" + kEol;
}

void AppendListingRow(std::string& text, const ListingRow& row) {
  constexpr size_t kField = 12, kLine = 80;
  const size_t at = text.size();
  text.append(5 * kField + kLine, ' ');
  char* fields = text.data() + at;
  PutNumber(fields, row.NumRow);
  PutNumber(fields + kField, row.IncNumRow);
  PutNumber(fields + 2 * kField, row.NumStep);
  PutAddress(fields + 3 * kField, row.OBJPointer);
  PutNumber(fields + 4 * kField, row.OBJLen);
  std::copy(row.PrgLine.begin(), row.PrgLine.end(), fields + 5 * kField);
  text += kEol;
}

// A file of a heading and rows, made row by row.
struct RowsText {
  std::string heading;
  size_t rows = 0;
  std::function<void(std::string&, size_t)> appendRow;  // appends row i
};

// WriteTemporaryFile for a text of rows, written in pieces of about 64 KiB
// so that a long label or listing file is never held whole.
bool WriteTemporaryRows(FileSystem& fs, const std::string& path, const RowsText& text) {
  constexpr size_t kPiece = 64 * 1024;
  const std::string temporary = TemporaryNameFor(path);
  std::unique_ptr<OutputFile> file = fs.Create(temporary);
  if (!file) return false;
  std::string piece = text.heading;
  piece.reserve(kPiece + 512);
  bool written = true;
  for (size_t i = 0; i < text.rows && written; ++i) {
    text.appendRow(piece, i);
    if (piece.size() >= kPiece) {
      written = file->Write(piece);
      piece.clear();
    }
  }
  if (written && (!piece.empty() || text.rows == 0)) written = file->Write(piece);
  const bool closed = file->Close();
  if (written && closed) return true;
  fs.Remove(temporary);
  return false;
}

RowsText LabelRows(const Compilation& c) {
  const OperandLabelTable& labels = c.operandLabels;
  return {"", labels.size(), [&labels](std::string& text, size_t i) { AppendLabelRow(text, labels.Entry(i)); }};
}

RowsText ListingRows(const Compilation& c) {
  return {ListingHeading(c), c.listing.size(),
          [&c](std::string& text, size_t i) { AppendListingRow(text, c.listing[i]); }};
}

std::string WholeText(const RowsText& rows) {
  std::string text = rows.heading;
  for (size_t i = 0; i < rows.rows; ++i) rows.appendRow(text, i);
  return text;
}

}  // namespace

std::string LabelFileText(const Compilation& c) { return WholeText(LabelRows(c)); }

std::string ListingFileText(const Compilation& c) { return WholeText(ListingRows(c)); }

namespace {

struct PendingOutput {
  std::string path;
  RowsText contents;
  int failure;  // FatalFailure when it cannot be written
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
  ReplaceFile(c.files, base + ".ERR", report.ErrorListText());
  report.env->messageBox("Error", FatalErrorText(failure));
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
  const CompileEnvironment& env = *report.env;
  if (c.state.ErrorCount != 0) {
    report.WriteErrorList(StatisticsBlock(c));
    if (!report.CloseErrorList()) return EndWithFatal(report, kFatalErrorList);
    env.progress.SetLine(1, "Step = " + std::to_string(c.state.StepCount));
    env.messageBox("Error", "Found N. " + std::to_string(c.state.ErrorCount) + " errors: view error file " +
                                c.options.ProgramName + ".ERR");
    return kCompileFailed;
  }

  c.model.FinishImage(c.image, c.Summary());
  const std::string object = base + ".OBJ";
  std::vector<PendingOutput> others = {{base + ".LBL", LabelRows(c), kFatalLabelFile}};
  if (c.options.ListingFile) others.push_back({base + ".LST", ListingRows(c), kFatalListingFile});
  for (ToolFile& file : ToolFiles(c, base, xref))
    others.push_back({file.path, RowsText{std::move(file.text), 0, {}}, kFatalToolFile});

  const std::string_view image(reinterpret_cast<const char*>(c.image.data()), c.image.size());
  if (!WriteTemporaryFile(c.files, object, image)) return FailWithOpenList(c, report, kFatalObjectFile);
  auto drop_object = [&] { c.files.Remove(TemporaryNameFor(object)); };
  for (size_t i = 0; i < others.size(); ++i) {
    if (!WriteTemporaryRows(c.files, others[i].path, others[i].contents)) {
      drop_object();
      for (size_t j = 0; j < i; ++j) c.files.Remove(TemporaryNameFor(others[j].path));
      return FailWithOpenList(c, report, others[i].failure);
    }
  }
  for (size_t i = 0; i < others.size(); ++i) {
    if (!CommitTemporaryFile(c.files, others[i].path)) {
      drop_object();
      for (size_t j = i + 1; j < others.size(); ++j) c.files.Remove(TemporaryNameFor(others[j].path));
      return FailWithOpenList(c, report, others[i].failure);
    }
  }

  const size_t before_statistics = report.ErrorListText().size();
  report.WriteErrorList(StatisticsBlock(c));
  if (!report.CloseErrorList()) {
    drop_object();
    return FailWithClosedList(c, report, base, before_statistics, kFatalErrorList);
  }
  env.progress.SetLine(1, "Step = " + std::to_string(c.state.StepCount));
  if (!CommitTemporaryFile(c.files, object)) return FailWithClosedList(c, report, base, before_statistics, kFatalObjectFile);
  return kCompileOk;
}
