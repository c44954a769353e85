#include "simulator/virtual_logic/frames.h"

#include <cstdio>

namespace vlogic {

const std::vector<FrameKind>& FrameKinds() {
  static const std::vector<FrameKind> kinds = {
      {0x0A, Command::kRun, "run", false, false, 0},
      {0x01, Command::kStop, "stop request", false, false, 0},
      {0xC8, Command::kProbe, "probe", false, true, 0},
      {0xDD, Command::kSetBits, "set bits", true, true, 0},
      {0xDC, Command::kClearBits, "clear bits", true, true, 0},
      {0xD4, Command::kWrite, "write 4", false, true, 4},
      {0xD3, Command::kWrite, "write 2", false, true, 2},
      {0xD2, Command::kWrite, "write 1", false, true, 1},
  };
  return kinds;
}

const FrameKind* FrameKindOf(uint8_t byte) {
  static const auto by_byte = [] {
    std::vector<const FrameKind*> table(256, nullptr);
    for (const FrameKind& k : FrameKinds()) table[k.Byte] = &k;
    return table;
  }();
  return by_byte[byte];
}

size_t FrameParser::FrameLength() const {
  const FrameKind& k = *FrameKindOf(Raw.front());
  return 1 + (k.Mask ? 1 : 0) + (k.Address ? 2 : 0) + static_cast<size_t>(k.Values);
}

namespace {

Frame FrameOf(const std::vector<uint8_t>& raw) {
  Frame f;
  f.Kind = FrameKindOf(raw.front());
  size_t at = 1;
  if (f.Kind->Mask && at < raw.size()) f.Mask = raw[at++];
  if (f.Kind->Address && at + 1 < raw.size()) {
    f.Address = static_cast<uint16_t>(raw[at] | raw[at + 1] << 8);
    at += 2;
  }
  f.Values.assign(raw.begin() + static_cast<long>(std::min(at, raw.size())), raw.end());
  return f;
}

}  // namespace

std::optional<LineEvent> FrameParser::Feed(uint8_t byte) {
  if (Raw.empty() && !FrameKindOf(byte)) {
    LineEvent e;
    e.Kind_ = LineEvent::kUnknownByte;
    e.Byte = byte;
    e.Raw = {byte};
    return e;
  }
  Raw.push_back(byte);
  if (Raw.size() < FrameLength()) return std::nullopt;
  LineEvent e;
  e.Frame_ = FrameOf(Raw);
  e.Raw.swap(Raw);
  return e;
}

std::optional<LineEvent> FrameParser::Cut() {
  if (Raw.empty()) return std::nullopt;
  LineEvent e;
  e.Kind_ = LineEvent::kCutFrame;
  e.Frame_ = FrameOf(Raw);
  e.Raw.swap(Raw);
  return e;
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (uint8_t b : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", b);
    if (!text.empty()) text += ' ';
    text += hex;
  }
  return text;
}

}  // namespace vlogic
