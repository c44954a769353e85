// Stands in for every program the IDE starts: appends one line
//   NAME|COMMAND LINE|CURRENT FOLDER
// to the file named by STAND_IN_LOG (default: STARTS.LOG beside its own
// program file) and ends at once. Started as COMPILE.EXE it also plays the
// compiler's one visible effect: when COMPILE.ERR lies beside it, it copies
// that file to the error list of the program it was given (the last word of
// its command line, quotes dropped, + ".ERR").
#include <windows.h>

#include <string>
#include <vector>

#include "platform/command_words.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string path = module;
  std::string::size_type slash = path.rfind('\\');
  std::string folder = path.substr(0, slash + 1);
  std::string name = path.substr(slash + 1);
  char current[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, current);
  std::vector<std::string> words = SplitCommandWords(GetCommandLineA());
  if (name == "COMPILE.EXE" && words.size() > 1)
    CopyFileA((folder + "COMPILE.ERR").c_str(), (words.back() + ".ERR").c_str(), FALSE);
  std::string line = name + "|" + GetCommandLineA() + "|" + current + "\r\n";
  char named[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableA("STAND_IN_LOG", named, MAX_PATH);
  std::string log_path = n > 0 && n < MAX_PATH ? std::string(named) : folder + "STARTS.LOG";
  // Several stand-ins may run at once: retry while another one holds the log.
  for (int attempt = 0; attempt < 200; ++attempt) {
    HANDLE log = CreateFileA(log_path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
      CloseHandle(log);
      return 0;
    }
    Sleep(10);
  }
  return 1;
}
