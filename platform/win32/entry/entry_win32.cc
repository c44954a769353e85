#include <windows.h>

#include <string>

#include "platform/command_words.h"
#include "platform/entry.h"

namespace {

// The command tail: GetCommandLine without the program's own name, which is
// either quoted or ends at the first blank.
std::string CommandTail() {
  const char* p = GetCommandLineA();
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (*p && *p != ' ' && *p != '\t') ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ProgramCommand command;
  command.Tail = CommandTail();
  command.Words = SplitCommandWords(command.Tail);
  return ProgramMain(command);
}
