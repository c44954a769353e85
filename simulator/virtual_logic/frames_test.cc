// Byte streams from the line, and the events the parser makes of them.
#include "simulator/virtual_logic/frames.h"

#include <gtest/gtest.h>

namespace vlogic {
namespace {

// The events of `bytes` (then a cut), one word each: "frame:D4 F1 9F 07 05 09 04", "unknown:55", "cut:D2 F7".
std::string Events(const std::vector<uint8_t>& bytes) {
  FrameParser parser;
  std::string text;
  auto add = [&](const std::optional<LineEvent>& e) {
    if (!e) return;
    static const char* kKinds[] = {"frame:", "unknown:", "cut:"};
    text += (text.empty() ? "" : " | ") + std::string(kKinds[e->Kind_]) + HexBytes(e->Raw);
  };
  for (uint8_t b : bytes) add(parser.Feed(b));
  add(parser.Cut());
  return text;
}

TEST(FrameParser, SplitsTheToolsFramesAndSkipsTheRest) {
  const struct {
    std::vector<uint8_t> Bytes;
    const char* Events;
  } cases[] = {
      {{0x0A}, "frame:0A"},
      {{0x01, 0x01}, "frame:01 | frame:01"},
      {{0xC8, 0xF0, 0x9F}, "frame:C8 F0 9F"},
      {{0xDD, 0x01, 0xF0, 0x9F, 0xDC, 0x01, 0xF0, 0x9F}, "frame:DD 01 F0 9F | frame:DC 01 F0 9F"},
      {{0xD4, 0xF1, 0x9F, 7, 5, 9, 4, 0xD3, 0xF5, 0x9F, 31, 12, 0xD2, 0xF7, 0x9F, 25},
       "frame:D4 F1 9F 07 05 09 04 | frame:D3 F5 9F 1F 0C | frame:D2 F7 9F 19"},
      // A value byte that is also a command byte is a value.
      {{0xD2, 0xF7, 0x9F, 0x0A, 0x0A}, "frame:D2 F7 9F 0A | frame:0A"},
      {{0x55, 0xFF, 0x0A}, "unknown:55 | unknown:FF | frame:0A"},
      {{0xD4, 0xF1, 0x9F, 7}, "cut:D4 F1 9F 07"},
      {{0xC8}, "cut:C8"},
  };
  for (const auto& c : cases) EXPECT_EQ(Events(c.Bytes), c.Events) << HexBytes(c.Bytes);
}

TEST(FrameParser, ReadsMaskAddressAndValues) {
  FrameParser parser;
  std::optional<LineEvent> e;
  for (uint8_t b : {0xDD, 0x01, 0xF0, 0x9F}) e = parser.Feed(b);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Frame_.Kind->Command_, Command::kSetBits);
  EXPECT_EQ(e->Frame_.Mask, 0x01);
  EXPECT_EQ(e->Frame_.Address, 0x9FF0);
  for (uint8_t b : {0xD3, 0xF5, 0x9F, 31, 12}) e = parser.Feed(b);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Frame_.Address, 0x9FF5);
  EXPECT_EQ(e->Frame_.Values, (std::vector<uint8_t>{31, 12}));
  EXPECT_FALSE(parser.InFrame());
}

TEST(FrameParser, SurvivesABurstOfEveryByte) {
  FrameParser parser;
  size_t events = 0, bytes = 0;
  for (int i = 0; i < 10000; ++i) {
    if (auto e = parser.Feed(static_cast<uint8_t>(i * 37))) {
      ++events;
      bytes += e->Raw.size();
    }
  }
  if (auto e = parser.Cut()) bytes += e->Raw.size();
  EXPECT_EQ(bytes, 10000u);  // every byte is in exactly one event
  EXPECT_GT(events, 0u);
}

}  // namespace
}  // namespace vlogic
