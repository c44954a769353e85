#include "compiler/output/error_list.h"

#include <cstdio>

#include "compiler/output/compile_environment.h"
#include "compiler/output/error_report.h"
#include "compiler/state/compilation.h"
#include "platform/file_system.h"

namespace {

constexpr const char* kEol = "\r\n";
const std::string kRule(80, '-');

std::string Line(const std::string& text) { return text + kEol; }

// Numbers of the statistics block stand after one blank (where a minus sign would).
std::string Value(const char* label, long long value) {
  return Line(std::string(label) + " " + std::to_string(value));
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// An opened source file as the user names it from where the compiler was started.
std::string ShownPath(const ErrorReport& report, const std::string& opened) {
  const std::string& folder = report.Env->DisplayFolder;
  bool rooted =
      !opened.empty() && (opened[0] == '/' || opened[0] == '\\' || opened.find(':') != std::string::npos);
  return rooted ? opened : folder + opened;
}

// The source file a table names: the main file, or an included file opened
// again by its name in the working folder.
std::string ShownSourceFile(const Compilation& c, const ErrorReport& report, const std::string& name) {
  if (name == c.Options.ProgramName) return ShownPath(report, report.MainFile);
  const std::string file = name + ".PRG";
  return ShownPath(report, c.Files.Locate(file).value_or(file));
}

// Counts the error and writes its line to the list.
void ListError(Compilation& c, ErrorReport& report, const std::string& text) {
  ++c.State.ErrorCount;
  ReadingState& r = c.Reading;
  std::string lines;
  if (r.IncludeActive) {
    if (r.IncludeHeadingArmed) {
      lines += Line(NumberColumn(r.MainLineNo) + "INCLUDE FILE: " + r.IncludeName);
      r.IncludeHeadingArmed = false;
    }
    lines += Line(NumberColumn(r.IncludeLineNo) + "> " + text);
  } else {
    lines += Line(NumberColumn(r.MainLineNo) + text);
  }
  report.LastHeading = nullptr;
  report.WriteErrorList(lines);
}

// Counts the error and writes its line for the place `at` of a source file.
void ListErrorAt(Compilation& c, ErrorReport& report, const std::string& text, const SourcePlace& at) {
  const ErrorReport::Included* included = FindIncluded(report, at.File);
  const bool main = report.Env && at.File == ShownPath(report, report.MainFile);
  if (at.Line == 0 || (!included && !main)) return ListError(c, report, text);
  ++c.State.ErrorCount;
  std::string lines;
  if (included && !main) {
    if (report.LastHeading != included)
      lines += Line(NumberColumn(included->MainLine) + "INCLUDE FILE: " + included->Name);
    lines += Line(NumberColumn(at.Line) + "> " + text);
  } else {
    lines += Line(NumberColumn(at.Line) + text);
  }
  report.LastHeading = main ? nullptr : included;
  report.WriteErrorList(lines);
}

void Report(const ErrorReport& report, SourcePlace place, const std::string& text,
            std::vector<DiagnosticNote> notes = {}) {
  if (report.Env && report.Env->Report)
    report.Env->Report({std::move(place), Severity::kError, text, std::move(notes), {}});
}

}  // namespace

std::string NumberColumn(uint32_t number) {
  std::string text = std::to_string(number);
  text.append(14 - text.size() % 14, ' ');
  return text;
}

SourcePlace CurrentPlace(const Compilation& c, const ErrorReport& report, uint32_t column) {
  if (!report.Env) return {c.CurrentFile(), c.CurrentLine(), column};
  const std::string& opened = c.Reading.IncludeActive ? report.IncludeFile : report.MainFile;
  return {ShownPath(report, opened), c.CurrentLine(), column};
}

void RecordError(Compilation& c, ErrorReport& report, const std::string& text, uint32_t column,
                 const DiagnosticNote* note) {
  ListError(c, report, text);
  if (!report.Env) return;
  std::vector<DiagnosticNote> notes;
  if (note)
    notes.push_back(
        {{ShownSourceFile(c, report, note->Place.File), note->Place.Line, note->Place.Column}, note->Text});
  Report(report, CurrentPlace(c, report, column), text, std::move(notes));
}

void RecordErrorAt(Compilation& c, ErrorReport& report, const std::string& text, const SourcePlace& at,
                   const std::string& whole_text) {
  ListError(c, report, text);
  if (report.Env)
    Report(report, {ShownSourceFile(c, report, at.File), at.Line, at.Column},
           whole_text.empty() ? text : whole_text);
}

const ErrorReport::Included* FindIncluded(const ErrorReport& report, const std::string& shown) {
  auto it = report.Includes.find(shown);
  return it == report.Includes.end() ? nullptr : &it->second;
}

void ListFatalFailure(Compilation& c, ErrorReport& report, const std::string& text) {
  ListError(c, report, text);
}

void RecordWarningAsError(Compilation& c, ErrorReport& report, Diagnostic warning) {
  ListErrorAt(c, report, warning.Text + " [-W" + warning.Rule + "]", warning.Place);
  warning.Level = Severity::kError;
  if (report.Env && report.Env->Report) report.Env->Report(warning);
}

std::string ErrorListHeading(const Compilation& c, const LocalTime& now) {
  std::string date = TwoDigits(now.Month) + "-" + TwoDigits(now.Day) + "-" + std::to_string(now.Year);
  std::string time = TwoDigits(now.Hour) + ":" + TwoDigits(now.Minute) + ":" + TwoDigits(now.Second);
  return Line(kRule) + Line(kCompilerBanner) + Line("") +
         Line("ERROR LIST - Program: " + c.Options.ProgramName) + Line("") +
         Line("DATE " + date + "   TIME " + time) + Line("") +
         Line("Compiler command line: COMPILE " + c.Options.CommandTail) + Line("") + Line("") +
         Line("LINE          ERROR TYPE") + Line(kRule);
}

std::string StatisticsBlock(const Compilation& c) {
  const CompilerState& s = c.State;
  std::string block = Line(kRule) + Line("") + Line("");
  block += s.Marks.CounterCount == 0 ? Line("NO COUNTER USED")
                                     : Value("MAX COUNTER NUMBER........", s.Marks.CounterCount - 1);
  block += s.Marks.ImpulseCount == 0 ? Line("NO IMPULSE USED")
                                     : Value("MAX IMPULSE NUMBER........", s.Marks.ImpulseCount - 1);
  block += s.Marks.HighestSlave == 0 ? Line("NO SLAVE ADDRESSED")
                                     : Value("MAX SLAVE ADDRESS.........", s.Marks.HighestSlave);
  block += Line("");
  block += c.Model.UsageStatistics(c.Summary());
  block += Line("");
  block += Value("TOTAL OPERAND LABEL.......", static_cast<long long>(c.OperandLabels.size()));
  block += Value("TOTAL GOTO/GOSUB LABEL....", static_cast<long long>(c.ProgramLabels.size()));
  if (c.Model.PrintsMessageCount(c.Options))
    block += Value("NUMBER OF MESSAGES........", c.HighestMessage + 1);
  block += Line("");
  block += Value("COMPILED INSTRUCTIONS.....", s.StepCount);
  block += Line("");
  block += Value("TOTAL ERRORS..............", s.ErrorCount);
  block += Line("");
  return block;
}
