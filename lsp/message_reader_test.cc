#include "lsp/message_reader.h"

#include <gtest/gtest.h>

namespace {

std::vector<FramedMessage> ReadAll(MessageReader& reader) {
  std::vector<FramedMessage> out;
  while (std::optional<FramedMessage> m = reader.Next()) out.push_back(*m);
  return out;
}

TEST(MessageReader, SplitsMessagesWhereverTheBytesBreak) {
  const std::string stream = FrameMessage("{\"a\":1}") + "content-length:  3\r\nContent-Type: x\r\n\r\n[2]";
  for (std::size_t piece : {1u, 2u, 7u, 1000u}) {
    MessageReader reader;
    std::vector<FramedMessage> got;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      reader.Feed(stream.substr(at, piece));
      for (FramedMessage& m : ReadAll(reader)) got.push_back(m);
    }
    ASSERT_EQ(got.size(), 2u) << piece;
    EXPECT_EQ(got[0].Text, "{\"a\":1}");
    EXPECT_EQ(got[1].Text, "[2]");
    EXPECT_EQ(reader.Pending(), 0u);
  }
}

TEST(MessageReader, SkipsABadHeaderAndRecovers) {
  const std::string good = FrameMessage("{}");
  const std::string bad[] = {
      "Content-Length: -1\r\n\r\n",
      "Content-Length\r\n\r\n",
      "X: y\r\n\r\n",
      "Content-Length: 99999999999999999999\r\n\r\n",
      std::string(kMaxHeaderBytes + 10, 'z'),  // no header end at all
  };
  for (const std::string& header : bad) {
    MessageReader reader;
    reader.Feed(header + good);
    std::vector<FramedMessage> got = ReadAll(reader);
    ASSERT_EQ(got.size(), 2u) << header.substr(0, 40);
    EXPECT_EQ(got[0].Of, FramedMessage::kBadHeader);
    EXPECT_EQ(got[1].Of, FramedMessage::kBody);
    EXPECT_EQ(got[1].Text, "{}");
  }
}

TEST(MessageReader, WaitsForABodyCutShort) {
  MessageReader reader;
  reader.Feed("Content-Length: 10\r\n\r\n12345");
  EXPECT_FALSE(reader.Next());
  EXPECT_GT(reader.Pending(), 0u);
}

}  // namespace
