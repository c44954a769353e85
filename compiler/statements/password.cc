// The program password: 8 scrambled bytes at 0x1FF8..0x1FFF, the default one
// stored at the start of every compile and replaced by each PASSW statement.
#include "compiler/statements/password.h"

#include <algorithm>
#include <cstdlib>

#include "compiler/state/compilation.h"
#include "compiler/statements/scramble_text.h"

namespace {

constexpr uint32_t kPasswordStart = 0x1FF8;

// A character that a PASSW word can never hold: the scanner splits words at
// blanks and TABs and starts a comment at an apostrophe.
bool OutsideAWord(unsigned char ch) { return ch == ' ' || ch == '\'' || ch < 0x20 || ch == 0x7F; }

}  // namespace

ImagePatch PasswordPatch(const std::string& characters) { return {kPasswordStart, ScrambleText(characters)}; }

std::optional<std::string> PasswordCharacters(std::string_view setting) {
  if (setting.empty() || setting.size() > kPasswordLength) return std::nullopt;
  std::string out;
  for (char ch : setting) {
    const auto u = static_cast<unsigned char>(ch);
    if (OutsideAWord(u)) return std::nullopt;
    out += (u >= 'a' && u <= 'z') ? static_cast<char>(u - 'a' + 'A') : ch;
  }
  out.resize(kPasswordLength, ' ');
  return out;
}

void StoreDefaultPassword(Compilation& c, const char* setting) {
  std::optional<std::string> characters = PasswordCharacters(kBuiltInPassword);
  c.DefaultPasswordInvalid = false;
  if (setting != nullptr) {
    if (auto given = PasswordCharacters(setting)) characters = given;
    else c.DefaultPasswordInvalid = true;
  }
  const ImagePatch patch = PasswordPatch(*characters);
  std::copy(patch.Bytes.begin(), patch.Bytes.end(), c.Image.begin() + patch.At);
}

void StoreDefaultPassword(Compilation& c) { StoreDefaultPassword(c, std::getenv(kDefaultPasswordVariable)); }
