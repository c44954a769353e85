#pragma once
// The encoding of the bytes that the image keeps of texts and the password.
#include <string>
#include <string_view>

// The reversible byte encoding of text lines and the password: the bytes in
// reverse order, each mapped one-to-one.
std::string ScrambleText(std::string_view bytes);
