#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "simulator/virtual_logic/terminal_keys.h"

namespace vlogic {

struct TerminalKeys::Saved {
  termios Settings;
};

TerminalKeys::TerminalKeys() {
  termios settings;
  if (!isatty(0) || tcgetattr(0, &settings) != 0) return;
  termios keys = settings;
  keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  if (tcsetattr(0, TCSANOW, &keys) == 0) Terminal = new Saved{settings};
}

TerminalKeys::~TerminalKeys() {
  if (Terminal) tcsetattr(0, TCSANOW, &Terminal->Settings);
  delete Terminal;
}

std::string TerminalKeys::Read() {
  std::string keys;
  pollfd p{0, POLLIN, 0};
  while (Open && poll(&p, 1, 0) > 0) {
    char buffer[64];
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n <= 0) {
      Open = false;
      break;
    }
    keys.append(buffer, static_cast<size_t>(n));
  }
  return keys;
}

}  // namespace vlogic
