#pragma once
// JSON text pieces for the logs and files written for tools.
#include <string>
#include <string_view>

// `text` as a JSON string with its quotes. Bytes from 0x80 on are taken as
// Latin-1 characters (the sources are 8-bit text), so the result is UTF-8.
std::string JsonString(std::string_view text);

// `path` as a URI reference: '\' becomes '/', an absolute path becomes a
// file: URI, and every byte outside the unreserved set is percent-encoded.
std::string FileUri(std::string_view path);
