#pragma once
// Declaration lines (operand labels, program labels, text lines, terminal
// messages), user instructions from .IOF files, the program password, and the
// end-of-source steps. Each Declare* function is called by the dispatch like
// a handler: it ends with StatementCode or ErrorText set.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Compilation;

void DeclareText(Compilation& c);
void DeclareOperandLabel(Compilation& c);
void DeclareProgramLabel(Compilation& c);
void DeclareMessage(Compilation& c);
// `body` is the whole content of the user instruction's .IOF file.
void CompileUserInstruction(Compilation& c, const std::string& body);

// Whether `word` is a message number: digits only, below MessageLimit.
bool IsMessageNumber(const Compilation& c, std::string_view word);
// 32000 / TerminalLength rounded to the nearest whole number; 0 without a
// terminal. Above the table's 2049 entries when TerminalLength is below 16:
// DeclareMessage refuses those numbers.
int MessageLimit(const Compilation& c);

// The reversible byte encoding of text lines and the password: the bytes in
// reverse order, each mapped one-to-one.
std::string ScrambleText(std::string_view bytes);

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

// Appends a GOTO/GOSUB reference to `name` whose address bytes lie at
// `position`, with the line and file being read. When the table is full it
// sets ErrorText and returns false.
bool AddLabelReference(Compilation& c, std::string_view name, uint32_t position);

// Called by the END/RET handler.
void CountEnd(Compilation& c);

// The end-of-source steps in order: message table, open JMP, GOTO/GOSUB
// patching, END checks. Errors go through RecordError.
void ResolveEndOfSource(Compilation& c);

// Messages of full tables and refused numbers.
inline constexpr const char* kOperandLabelsFull = "Too many operand labels (Max 20000)";
inline constexpr const char* kProgramLabelsFull = "Too many program labels (Max 10000)";
inline constexpr const char* kReferencesFull = "Too many GOTO/GOSUB (Max 10000)";
inline constexpr const char* kMessageNumberTooHigh = "Message number too high (Max 2048)";
inline constexpr const char* kPasswordSettingInvalid =
    "TAVRO_DEFAULT_PASSWORD not valid: use 1 to 8 characters without blanks";
