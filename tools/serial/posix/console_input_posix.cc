#include "tools/serial/posix/console_input.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "platform/interrupt.h"

ConsoleInput::ConsoleInput() { CatchInterrupt(); }

ConsoleInput::Event ConsoleInput::Poll(int timeout_ms) {
  if (InterruptRequested() && !InterruptReported) {
    InterruptReported = true;
    Ended = true;
    return Event::kInterrupt;
  }
  if (PendingLines > 0) {
    --PendingLines;
    return Event::kLine;
  }
  if (Ended) {
    if (timeout_ms > 0) usleep(static_cast<useconds_t>(timeout_ms) * 1000);
    return Event::kNothing;
  }
  pollfd input{STDIN_FILENO, POLLIN, 0};
  int ready = poll(&input, 1, timeout_ms);
  if (ready < 0) return errno == EINTR ? Poll(0) : Event::kNothing;
  if (ready == 0) return Event::kNothing;
  if (input.revents & POLLNVAL) {
    Ended = true;
    return Event::kEnd;
  }
  char buffer[256];
  ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0) return errno == EINTR || errno == EAGAIN ? Event::kNothing : (Ended = true, Event::kEnd);
  if (n == 0) {
    Ended = true;
    return Event::kEnd;
  }
  for (ssize_t i = 0; i < n; ++i)
    if (buffer[i] == '\n') ++PendingLines;
  if (PendingLines == 0) return Event::kNothing;
  --PendingLines;
  return Event::kLine;
}
