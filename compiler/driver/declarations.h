#pragma once
// Declaration lines (operand labels, program labels, text lines, terminal
// messages), user instructions from .IOF files, the program password, and the
// end-of-source steps. Each Declare* function is called by the dispatch like
// a handler: it ends with StatementCode or ErrorText set.
#include <cstdint>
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
int MessageLimit(const Compilation& c);

// The reversible byte encoding of text lines and the password.
std::string ScrambleText(std::string_view bytes);
// Stores the default password at 0x1FF8..0x1FFF (start of every compile).
void StoreDefaultPassword(Compilation& c);

// Called by the END/RET handler.
void CountEnd(Compilation& c);

// The end-of-source steps in order: message table, open JMP, GOTO/GOSUB
// patching, END checks. Errors go through RecordError.
void ResolveEndOfSource(Compilation& c);
