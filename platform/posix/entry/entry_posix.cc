#include <cstring>
#include <string>

#include "platform/entry.h"

int main(int argc, char** argv) {
  ProgramCommand command;
  for (int i = 1; i < argc; ++i) {
    command.Words.emplace_back(argv[i]);
    std::string& tail = command.Tail;
    if (i > 1) tail += ' ';
    bool blank = std::strpbrk(argv[i], " \t") != nullptr;
    if (blank) tail += '"';
    tail += argv[i];
    if (blank) tail += '"';
  }
  return ProgramMain(command);
}
