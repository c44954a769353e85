#pragma once
// The keys typed on the virtual logic's terminal, one at a time and
// without echo while the object lives (the terminal's settings come back
// when it goes). Standard input that is no terminal is read as it comes;
// once it has ended it gives no more keys.
#include <string>

namespace vlogic {

class TerminalKeys {
 public:
  TerminalKeys();
  ~TerminalKeys();
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;
  // The keys typed since the last call, without waiting.
  std::string Read();

 private:
  struct Saved;
  Saved* Terminal = nullptr;  // the settings to restore, when they were changed
  bool Open = true;
};

}  // namespace vlogic
