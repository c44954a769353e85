#pragma once
// The base protocol of the language server: messages framed by a header of
// "Name: value" lines ended by CR LF, an empty line, then exactly
// Content-Length bytes of body. The reader takes bytes as they arrive and
// hands out whole bodies, or a complaint about a header it had to skip.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Limits on what one message may claim, so that a broken or hostile client
// can neither make the server wait for ever on a header nor make it reserve
// the memory of a huge Content-Length.
inline constexpr std::size_t kMaxHeaderBytes = 8 * 1024;
inline constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;

struct FramedMessage {
  enum Kind { kBody, kBadHeader };
  Kind Of = kBody;
  std::string Text;  // the body, or what was wrong with the header
};

class MessageReader {
 public:
  void Feed(std::string_view bytes) { Buffer.append(bytes); }
  // The next whole body or header complaint; nullopt until more bytes come.
  // A bad header is dropped up to its empty line (or, without one, up to the
  // next "Content-Length" the buffer holds), so the stream recovers.
  std::optional<FramedMessage> Next();
  // Bytes received but not yet handed out (a message cut off at the end).
  std::size_t Pending() const { return Buffer.size() - Start; }

 private:
  std::optional<FramedMessage> Skip(std::size_t to, std::string why);
  void Compact();

  std::string Buffer;
  std::size_t Start = 0;  // where the unread bytes begin
};

// The header and body of one outgoing message.
std::string FrameMessage(std::string_view body);
