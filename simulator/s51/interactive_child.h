#pragma once
// Another program kept running for a conversation, never through a command
// shell: lines go to its standard input, and its standard output and error
// come back as they arrive. The program is stopped when the object goes.
#include <memory>
#include <string>
#include <vector>

class InteractiveChild {
 public:
  // Starts argv[0] (looked up on the search path when it has no folder);
  // null when it could not be started.
  static std::unique_ptr<InteractiveChild> Start(const std::vector<std::string>& argv);
  virtual ~InteractiveChild() = default;

  virtual bool Send(const std::string& text) = 0;
  // Appends what arrives within `wait_seconds` (returning at the first
  // bytes); false once the program has closed its output.
  virtual bool Receive(std::string& into, double wait_seconds) = 0;
};
