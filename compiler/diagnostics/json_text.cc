#include "compiler/diagnostics/json_text.h"

#include <cstdio>

namespace {

void AppendEscape(std::string& out, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "\\u%04x", value);
  out += text;
}

bool Unreserved(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
         ch == '.' || ch == '_' || ch == '~' || ch == '/';
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    const unsigned byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (byte < 0x20 || byte >= 0x7F) {
      AppendEscape(out, byte);
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string FileUri(std::string_view path) {
  std::string slashed(path);
  for (char& ch : slashed)
    if (ch == '\\') ch = '/';
  const bool drive = slashed.size() >= 2 && slashed[1] == ':';
  std::string out = drive ? "file:///" : slashed.starts_with('/') ? "file://" : "";
  for (size_t i = 0; i < slashed.size(); ++i) {
    const char ch = slashed[i];
    if (Unreserved(ch) || (drive && i == 1)) {
      out += ch;
    } else {
      char text[4];
      std::snprintf(text, sizeof text, "%%%02X", static_cast<unsigned char>(ch));
      out += text;
    }
  }
  return out;
}
