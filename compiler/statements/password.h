#pragma once
// The program password: 8 scrambled bytes at 0x1FF8..0x1FFF.
#include <optional>
#include <string>
#include <string_view>

#include "compiler/state/statement_effects.h"

struct Compilation;

// The environment variable that overrides the built-in default password.
inline constexpr const char* kDefaultPasswordVariable = "TAVRO_DEFAULT_PASSWORD";
inline constexpr const char* kBuiltInPassword = "VORTEXAL";
// The 8 password characters for a setting: upper-cased and blank padded;
// nullopt when it does not pass the PASSW rule (1 to 8 characters, none of
// them a blank, TAB, apostrophe or control character).
std::optional<std::string> PasswordCharacters(std::string_view setting);
// Stores the default password at 0x1FF8..0x1FFF (start of every compile):
// the setting of kDefaultPasswordVariable when present, else the built-in
// one. An invalid setting stores the built-in password and is reported as an
// error at the end of the source, so no object file carries it silently.
void StoreDefaultPassword(Compilation& c);
// The same with the setting given (absent: the built-in password).
void StoreDefaultPassword(Compilation& c, const char* setting);
// The image bytes of 8 password characters.
ImagePatch PasswordPatch(const std::string& characters);

inline constexpr size_t kPasswordLength = 8;
inline constexpr const char* kPasswordSettingInvalid =
    "TAVRO_DEFAULT_PASSWORD not valid: use 1 to 8 characters without blanks";
