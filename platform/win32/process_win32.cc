#include <windows.h>
#include <shellapi.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/process.h"

namespace {

// The program file to hand to CreateProcess as its application name, so that
// the command line is never searched word by word for a program to run.
std::string ResolveProgram(const std::string& program) {
  if (program.empty()) return {};
  std::vector<char> buffer(MAX_PATH + 1);
  DWORD n = SearchPathA(nullptr, program.c_str(), ".EXE", static_cast<DWORD>(buffer.size()), buffer.data(),
                        nullptr);
  if (n == 0) return {};
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = SearchPathA(nullptr, program.c_str(), ".EXE", static_cast<DWORD>(buffer.size()), buffer.data(),
                    nullptr);
    if (n == 0 || n >= buffer.size()) return {};
  }
  return std::string(buffer.data(), n);
}

bool IsBatchFile(const std::string& path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension == ".BAT" || extension == ".CMD";
}

}  // namespace

ProgramRun StartProgram(const std::string& program, const std::string& command_line, bool wait) {
  ProgramRun run;
  std::string application = ResolveProgram(program);
  // CreateProcess would hand a batch file to cmd.exe with our command line.
  if (application.empty() || IsBatchFile(application)) return run;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION info{};
  std::vector<char> line(command_line.begin(), command_line.end());
  line.push_back('\0');
  if (!CreateProcessA(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info))
    return run;
  run.Started = true;
  CloseHandle(info.hThread);
  if (wait) {
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(info.hProcess, &code)) run.ExitCode = code;
  }
  CloseHandle(info.hProcess);
  return run;
}

bool OpenDocument(const std::string& path) {
  HINSTANCE result = ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}
