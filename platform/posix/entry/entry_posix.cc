#include <cstring>
#include <string>

#include "platform/entry.h"

// The arguments joined with single blanks; one that holds a blank or a TAB
// is put in quotes, so that it stays one word, as the shell passed it.
int main(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    bool blank = std::strpbrk(argv[i], " \t") != nullptr;
    if (blank) tail += '"';
    tail += argv[i];
    if (blank) tail += '"';
  }
  return ProgramMain(tail);
}
