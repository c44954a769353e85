// The run of `compile`: parse the command line, move into the program's
// folder, open the progress window, compile, and end with the exit code.
#include "compiler/driver/compile_run.h"

#include "compiler/driver/command_line.h"
#include "compiler/driver/compile_loop.h"
#include "compiler/driver/driver_platform.h"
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

}  // namespace

int CompilerMain(const std::string& command_tail, FileSystem& files) {
  ParsedCommandLine parsed = ParseCommandLine(command_tail, SlashWordsMayBePaths());
  if (parsed.usageError) {
    ShowMessageBox(kCompilerBanner, UsageText());
    return kCompileUsage;
  }
  const CompileOptions& options = parsed.options;
  std::string folder = SetWorkingDirectory(options.ProgramName);

  std::unique_ptr<ProgressWindow> window =
      OpenProgressWindow("TAVROW32 - Compile", "Step = 0", "Compiling program: please wait...");
  CompileEnvironment env{files, *window};
  env.echo = EchoErrorLine;
  if (!folder.empty()) {
    // The program's own files are now beside the working folder; a relative
    // ProgramName would name them a second folder down.
    env.programPath = options.ProgramName.substr(folder.size());
    env.displayFolder = folder;
  }
  CompileResult result = RunCompile(options, env);
  if (result == kCompileOk) {
    window->SetLine(2, "OK");
    window->Linger(kOkPauseMs);
  }
  return result;
}
