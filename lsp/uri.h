#pragma once
// file:// URIs and the paths they name (RFC 3986: percent-encoded octets).
#include <optional>
#include <string>
#include <string_view>

// The local path of a file URI; nullopt for another scheme or a bad escape.
std::optional<std::string> PathOfUri(std::string_view uri);
// The file URI of an absolute path, with every byte outside the unreserved
// set and "/" percent-encoded.
std::string UriOfPath(std::string_view path);
