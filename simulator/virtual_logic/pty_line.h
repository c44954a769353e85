#pragma once
// The virtual logic's end of the line: a pseudo-terminal whose other end a
// serial tool opens through a symbolic link, as it would open a port.
//
// The link may replace only an earlier link to a pseudo-terminal; any other
// file of that name is refused. The line holds its far end open itself, so
// that a tool closing the port costs nothing; when a tool hangs the line up
// (or the far end fails otherwise) the line is opened again and the next
// read says so.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vlogic {

class PtyLine {
 public:
  static std::unique_ptr<PtyLine> Open(const std::string& link, std::string* error);
  ~PtyLine();
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  struct Received {
    std::vector<uint8_t> Bytes;
    bool HungUp = false;  // the far end hung up and was opened again
  };
  // What arrived, waiting up to `timeout_ms` for the first byte.
  Received Read(int timeout_ms);
  bool Send(const std::vector<uint8_t>& bytes);
  // The terminal device the link points to.
  const std::string& Device() const { return Device_; }
  int Descriptor() const { return Master; }

 private:
  PtyLine() = default;
  bool OpenFarEnd();
  int Master = -1;
  int FarEnd = -1;
  std::string Device_;
  std::string Link;
};

}  // namespace vlogic
