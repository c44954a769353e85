#include "tools/serial/posix/console_input.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "platform/interrupt.h"

ConsoleInput::ConsoleInput() { CatchInterrupt(); }

ConsoleInput::Event ConsoleInput::Poll(int timeout_ms) {
  if (InterruptRequested() && !interrupt_reported_) {
    interrupt_reported_ = true;
    ended_ = true;
    return Event::kInterrupt;
  }
  if (pending_lines_ > 0) {
    --pending_lines_;
    return Event::kLine;
  }
  if (ended_) {
    if (timeout_ms > 0) usleep(static_cast<useconds_t>(timeout_ms) * 1000);
    return Event::kNothing;
  }
  pollfd input {STDIN_FILENO, POLLIN, 0};
  int ready = poll(&input, 1, timeout_ms);
  if (ready < 0) return errno == EINTR ? Poll(0) : Event::kNothing;
  if (ready == 0) return Event::kNothing;
  if (input.revents & POLLNVAL) {
    ended_ = true;
    return Event::kEnd;
  }
  char buffer[256];
  ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0) return errno == EINTR || errno == EAGAIN ? Event::kNothing : (ended_ = true, Event::kEnd);
  if (n == 0) {
    ended_ = true;
    return Event::kEnd;
  }
  for (ssize_t i = 0; i < n; ++i)
    if (buffer[i] == '\n') ++pending_lines_;
  if (pending_lines_ == 0) return Event::kNothing;
  --pending_lines_;
  return Event::kLine;
}
