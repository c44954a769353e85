#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include "lsp/language_server.h"
#include "lsp/stdio_server.h"
#include "platform/file_system.h"

namespace {

int64_t MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Writes all of `bytes`; false once the client has gone.
bool WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

int RunStdioServer() {
  // A client that closes its end must end the server with a failed write,
  // not kill it with SIGPIPE in the middle of a message.
  std::signal(SIGPIPE, SIG_IGN);
  bool client_gone = false;
  LanguageServer server(
      RealFileSystem(),
      [&client_gone](const std::string& framed) { client_gone = client_gone || !WriteAll(framed); },
      MonotonicMs);
  char buffer[64 * 1024];
  while (!server.Exited() && !client_gone) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int64_t wait = server.MsUntilDue();
    const int ready = poll(&input, 1, wait < 0 ? -1 : static_cast<int>(wait));
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        server.EndOfInput();
        break;
      }
      server.Receive(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    server.RunDue();
  }
  return server.ExitCode();
}
