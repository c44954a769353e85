#include "compiler/driver/finish_compile.h"

#include <cstdio>

#include "compiler/driver/compilation.h"
#include "compiler/driver/compile_run.h"
#include "compiler/driver/driver_run.h"
#include "compiler/driver/error_list.h"
#include "platform/file_system.h"
#include "platform/progress_window.h"

namespace {

constexpr const char* kEol = "\r\n";

// `text` cut or padded with blanks to `width`.
void AppendField(std::string& out, std::string_view text, size_t width) {
  text = text.substr(0, width);
  out.append(text);
  out.append(width - text.size(), ' ');
}

void AppendNumber(std::string& out, uint32_t value) { AppendField(out, " " + std::to_string(value), 12); }

void AppendAddress(std::string& out, uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, " %05XH     ", static_cast<unsigned>(address));
  out += text;
}

}  // namespace

std::string LabelFileText(const Compilation& c) {
  std::string text;
  text.reserve(c.operandLabels.size() * 151);
  for (const OperandLabelEntry& label : c.operandLabels.entries()) {
    AppendField(text, label.name, 32);
    text += ' ';
    AppendField(text, label.operand, 35);
    text += ' ';
    AppendField(text, label.comment, 80);
    text += kEol;
  }
  return text;
}

std::string ListingFileText(const Compilation& c) {
  std::string text = "COMPILER LIST - Program: " + c.options.ProgramName + kEol + kEol +
                     "NumRow      IncNumRow   NumStep     OBJPointer  OBJLen      PrgLine" + kEol;
  text.reserve(text.size() + c.listing.size() * 144);
  for (const ListingRow& row : c.listing) {
    AppendNumber(text, row.NumRow);
    AppendNumber(text, row.IncNumRow);
    AppendNumber(text, row.NumStep);
    AppendAddress(text, row.OBJPointer);
    AppendNumber(text, row.OBJLen);
    AppendField(text, row.PrgLine, 80);
    text += kEol;
  }
  return text;
}

CompileResult FinishCompile(Compilation& c, const std::string& base) {
  DriverRun& run = *c.run;
  CompileEnvironment& env = *run.env;
  run.WriteErrorList(StatisticsBlock(c));
  if (!run.CloseErrorList()) return EndWithFatal(run, kFatalErrorList);
  env.progress.SetLine(1, "Step = " + std::to_string(c.state.StepCount));

  if (c.state.ErrorCount != 0) {
    env.messageBox("Error", "Found N. " + std::to_string(c.state.ErrorCount) + " errors: view error file " +
                                c.options.ProgramName + ".ERR");
    return kCompileFailed;
  }

  c.model.FinishImage(c);
  // Each file is written under a temporary name and renamed over the old
  // one only when complete, so a failed write never leaves half a file.
  const std::string_view image(reinterpret_cast<const char*>(c.image.data()), c.image.size());
  if (!ReplaceFile(c.files, base + ".OBJ", image)) return EndWithFatal(run, kFatalObjectFile);
  if (!ReplaceFile(c.files, base + ".LBL", LabelFileText(c))) return EndWithFatal(run, kFatalLabelFile);
  if (c.options.ListingFile && !ReplaceFile(c.files, base + ".LST", ListingFileText(c)))
    return EndWithFatal(run, kFatalListingFile);
  return kCompileOk;
}
