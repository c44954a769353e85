#include "compiler/source/file_names.h"

#include <string>

namespace {

// Longest word probed as a file name; longer ones cannot name a file.
constexpr size_t kMaxFileWord = 200;

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

bool IsDeviceName(std::string_view name) {
  size_t slash = name.find_last_of("/\\:");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  name = name.substr(0, name.find('.'));
  std::string base(name);
  for (char& ch : base)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (StartsWith(base, "COM") || StartsWith(base, "LPT")) && base[3] >= '1' &&
         base[3] <= '9';
}

bool MayNameUserInstruction(std::string_view word) {
  if (word.empty() || word.size() > kMaxFileWord) return false;
  if (StartsWith(word, "COM") || StartsWith(word, "LPT")) return false;
  if (word.find_first_of("/\\:") != std::string_view::npos) return false;
  if (word.find('\0') != std::string_view::npos) return false;
  return !IsDeviceName(word);
}
