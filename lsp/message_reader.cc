#include "lsp/message_reader.h"

#include <charconv>

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLengthName = "content-length";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The body length a header announces, or the complaint about it.
std::optional<std::size_t> ContentLength(std::string_view header, std::string& why) {
  std::optional<std::size_t> length;
  while (!header.empty()) {
    std::size_t end = header.find("\r\n");
    std::string_view line = header.substr(0, end);
    header = end == std::string_view::npos ? std::string_view{} : header.substr(end + 2);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      why = "header line without ':'";
      return std::nullopt;
    }
    if (!EqualsIgnoringCase(Trimmed(line.substr(0, colon)), kLengthName)) continue;
    std::string_view value = Trimmed(line.substr(colon + 1));
    std::size_t n = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (value.empty() || ec != std::errc() || ptr != value.data() + value.size()) {
      why = "Content-Length is not a number";
      return std::nullopt;
    }
    if (n > kMaxBodyBytes) {
      why = "Content-Length " + std::string(value) + " is over the limit of " + std::to_string(kMaxBodyBytes);
      return std::nullopt;
    }
    length = n;
  }
  if (!length) why = "header without Content-Length";
  return length;
}

}  // namespace

std::optional<FramedMessage> MessageReader::Next() {
  const std::string_view unread = std::string_view(Buffer).substr(Start);
  const std::size_t end = unread.find(kHeaderEnd);
  if (end == std::string_view::npos || end > kMaxHeaderBytes) {
    if (end == std::string_view::npos && unread.size() <= kMaxHeaderBytes) return std::nullopt;
    // No header ends within the limit: resume at a later header, if any.
    std::size_t next = unread.find("Content-Length", 1);
    if (next == std::string_view::npos)
      next = end == std::string_view::npos ? unread.size() : end + kHeaderEnd.size();
    return Skip(next, "header over " + std::to_string(kMaxHeaderBytes) + " bytes");
  }
  std::string why;
  std::optional<std::size_t> length = ContentLength(unread.substr(0, end), why);
  if (!length) return Skip(end + kHeaderEnd.size(), why);
  const std::size_t body_start = end + kHeaderEnd.size();
  if (unread.size() - body_start < *length) return std::nullopt;
  FramedMessage message{FramedMessage::kBody, std::string(unread.substr(body_start, *length))};
  Start += body_start + *length;
  Compact();
  return message;
}

std::optional<FramedMessage> MessageReader::Skip(std::size_t to, std::string why) {
  Start += to;
  Compact();
  return FramedMessage{FramedMessage::kBadHeader, std::move(why)};
}

// Consumed bytes are dropped once they are half the buffer, so that many
// small messages cost linear time.
void MessageReader::Compact() {
  if (Start == Buffer.size()) {
    Buffer.clear();
    Start = 0;
  } else if (Start > Buffer.size() / 2) {
    Buffer.erase(0, Start);
    Start = 0;
  }
}

std::string FrameMessage(std::string_view body) {
  std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out += body;
  return out;
}
