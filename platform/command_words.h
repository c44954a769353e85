#pragma once
// The words of a Windows-style command line, as programs of the tool set
// read them.
#include <string>
#include <string_view>
#include <vector>

// Blanks and TABs separate words; a double quote begins or ends a stretch in
// which they do not, and is itself no part of the word, so "C:\WORK A\P" is
// the one word C:\WORK A\P. Empty words (also "") are skipped.
std::vector<std::string> SplitCommandWords(std::string_view line);
