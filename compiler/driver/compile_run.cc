// The run of `compile`: parse the command line, move into the program's
// folder, open the progress window, compile, and end with the exit code.
#include "compiler/driver/compile_run.h"

#include "compiler/driver/check_only_files.h"
#include "compiler/driver/command_line.h"
#include "compiler/driver/compile_loop.h"
#include "compiler/driver/diagnostic_output.h"
#include "compiler/driver/driver_platform.h"
#include "compiler/driver/long_options.h"
#include "platform/command_words.h"
#include "platform/progress_window.h"
#include "platform/working_directory.h"

namespace {

constexpr int kOkPauseMs = 300;

// Makes the program's folder the working folder, so that INCLUDE and user
// instruction files are found beside the program. Returns the folder, or
// empty when the run stays where it is.
std::string SetWorkingDirectory(const std::string& program_name) {
  std::string folder = ProgramFolder(program_name, PathSeparator());
  if (folder.empty() || !ChangeWorkingDirectory(folder)) return {};
  return folder;
}

// The usage box, or where no box may be shown (a check-only run, a SARIF
// log on a platform whose boxes share its stream) a diagnostic of the run.
CompileResult EndWithUsage(const ParsedCommandLine& parsed) {
  DiagnosticOutput output(parsed.Options.Tool, WriteStandardError, MessageBoxesUseStandardError(),
                          CurrentWorkingDirectory());
  output.ReportUsage(parsed.UsageMessage);
  if (output.TakeBox("bad command line (see compile --help)", BoxKind::kUsage))
    ShowMessageBox(kCompilerBanner, UsageText());
  output.Finish(kCompileUsage);
  return kCompileUsage;
}

CompileResult Compile(const CompileOptions& options, FileSystem& files) {
  const ToolOptions& tool = options.Tool;
  std::string start_folder = CurrentWorkingDirectory();
  std::string folder = SetWorkingDirectory(options.ProgramName);
  std::unique_ptr<ProgressWindow> window =
      tool.Check ? OpenSilentProgressWindow()
                 : OpenProgressWindow("TAVROW32 - Compile", "Step = 0", "Compiling program: please wait...");
  CheckOnlyFileSystem check_files(files);
  CompileEnvironment env{tool.Check ? check_files : files, *window};
  DiagnosticOutput output(tool, WriteStandardError, MessageBoxesUseStandardError(), std::move(start_folder));
  env.Report = [&output](const Diagnostic& d) { output.Report(d); };
  env.WarningSink = &output;
  env.FlushReports = [&output] { output.Flush(); };
  env.MessageBox_ = [&output](const std::string& caption, const std::string& text) {
    if (output.TakeBox(text)) ShowMessageBox(caption, text);
  };
  if (!folder.empty()) {
    // The program's own files are now beside the working folder; a relative
    // ProgramName would name them a second folder down.
    env.ProgramPath = options.ProgramName.substr(folder.size());
    env.DisplayFolder = folder;
  }
  CompileResult result = RunCompile(options, env);
  output.Finish(result);
  if (result == kCompileOk) {
    window->SetLine(2, "OK");
    window->Linger(kOkPauseMs);
  }
  return result;
}

}  // namespace

int CompilerMain(const std::string& command_tail, FileSystem& files) {
  return CompilerMain(command_tail, SplitCommandWords(command_tail), files);
}

int CompilerMain(const std::string& command_tail, const std::vector<std::string>& words, FileSystem& files) {
  ParsedCommandLine parsed = ParseCommandLine(command_tail, words, SlashWordsMayBePaths());
  const ToolOptions& tool = parsed.Options.Tool;
  if (parsed.UsageError) return EndWithUsage(parsed);
  if (tool.Help || tool.Version) {
    ShowOptionText(tool.Help ? HelpText() : VersionText());
    return kCompileOk;
  }
  // Warnings that nobody can read (COMPILE.EXE started by the IDE) change
  // nothing without -Werror, so they are not looked for.
  if (!HasStandardError() && !tool.WarningsAsErrors) parsed.Options.Tool.NoWarnings = true;
  return Compile(parsed.Options, files);
}
