#include "compiler/output/error_list.h"

#include <cstdio>

#include "compiler/state/compilation.h"
#include "compiler/output/compile_environment.h"
#include "compiler/output/error_report.h"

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

// The name of the file whose line is being read, for the echo.
std::string EchoFile(const Compilation& c, const ErrorReport& report) {
  const std::string& opened = c.reading.IncludeActive ? report.IncludeFile : report.MainFile;
  const std::string& folder = report.Env->displayFolder;
  bool rooted = !opened.empty() && (opened[0] == '/' || opened[0] == '\\' || opened.find(':') != std::string::npos);
  return rooted ? opened : folder + opened;
}

}  // namespace

std::string NumberColumn(uint32_t number) {
  std::string text = std::to_string(number);
  text.append(14 - text.size() % 14, ' ');
  return text;
}

void RecordError(Compilation& c, ErrorReport& report, const std::string& text) {
  ++c.state.ErrorCount;
  ReadingState& r = c.reading;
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
  report.WriteErrorList(lines);
  if (report.Env && report.Env->echo) report.Env->echo(EchoFile(c, report), c.CurrentLine(), text);
}

std::string ErrorListHeading(const Compilation& c, const LocalTime& now) {
  std::string date = TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + std::to_string(now.year);
  std::string time = TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
  return Line(kRule) + Line(kCompilerBanner) + Line("") +
         Line("ERROR LIST - Program: " + c.options.ProgramName) + Line("") +
         Line("DATE " + date + "   TIME " + time) + Line("") +
         Line("Compiler command line: COMPILE " + c.options.CommandTail) + Line("") + Line("") +
         Line("LINE          ERROR TYPE") + Line(kRule);
}

std::string StatisticsBlock(const Compilation& c) {
  const CompilerState& s = c.state;
  std::string block = Line(kRule) + Line("") + Line("");
  block += s.marks.counterCount == 0 ? Line("NO COUNTER USED")
                                     : Value("MAX COUNTER NUMBER........", s.marks.counterCount - 1);
  block += s.marks.impulseCount == 0 ? Line("NO IMPULSE USED")
                                     : Value("MAX IMPULSE NUMBER........", s.marks.impulseCount - 1);
  block += s.marks.highestSlave == 0 ? Line("NO SLAVE ADDRESSED")
                                     : Value("MAX SLAVE ADDRESS.........", s.marks.highestSlave);
  block += Line("");
  block += c.model.UsageStatistics(c.Summary());
  block += Line("");
  block += Value("TOTAL OPERAND LABEL.......", static_cast<long long>(c.operandLabels.size()));
  block += Value("TOTAL GOTO/GOSUB LABEL....", static_cast<long long>(c.programLabels.size()));
  if (c.model.PrintsMessageCount(c.options)) block += Value("NUMBER OF MESSAGES........", c.HighestMessage + 1);
  block += Line("");
  block += Value("COMPILED INSTRUCTIONS.....", s.StepCount);
  block += Line("");
  block += Value("TOTAL ERRORS..............", s.ErrorCount);
  block += Line("");
  return block;
}
