#pragma once
// The frames a serial tool sends to the logic, read from the line byte by
// byte. One table row per command byte says what follows it: a mask byte,
// a two-byte address (low byte first), and how many values. Bytes that
// begin no frame are skipped one by one; a frame that stops half way (a
// pause on the line, a hang-up) is dropped when the line says so.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vlogic {

enum class Command { kRun, kStop, kProbe, kSetBits, kClearBits, kWrite };

struct FrameKind {
  uint8_t Byte = 0;
  Command Command_ = Command::kRun;
  const char* Name = "";
  bool Mask = false;     // a mask byte follows the command
  bool Address = false;  // a two-byte address follows (low byte first)
  int Values = 0;        // values for consecutive addresses
};

// The table, one row per command byte.
const std::vector<FrameKind>& FrameKinds();
// The row of a command byte, or nullptr.
const FrameKind* FrameKindOf(uint8_t byte);

struct Frame {
  const FrameKind* Kind = nullptr;
  uint8_t Mask = 0;
  uint16_t Address = 0;
  std::vector<uint8_t> Values;
};

// What the parser made of the bytes so far.
struct LineEvent {
  enum Kind { kFrame, kUnknownByte, kCutFrame } Kind_ = kFrame;
  Frame Frame_;              // kFrame; kCutFrame: the part that arrived
  uint8_t Byte = 0;          // kUnknownByte
  std::vector<uint8_t> Raw;  // the bytes of the frame or the skipped byte
};

class FrameParser {
 public:
  // The event that `byte` completes, if any.
  std::optional<LineEvent> Feed(uint8_t byte);
  // Drops a frame begun and not finished; the event says what was lost.
  std::optional<LineEvent> Cut();
  bool InFrame() const { return !Raw.empty(); }

 private:
  size_t FrameLength() const;
  std::vector<uint8_t> Raw;
};

// "D4 F1 9F 07": the bytes in hex.
std::string HexBytes(const std::vector<uint8_t>& bytes);

}  // namespace vlogic
