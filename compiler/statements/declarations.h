#pragma once
// Declaration lines (operand labels, program labels, text lines) and the
// bookkeeping of GOTO/GOSUB references and END. Each Declare* function is
// called by the dispatch like a handler: it ends with StatementCode or
// ErrorText set.
#include <cstdint>
#include <string>
#include <string_view>

struct Compilation;

void DeclareText(Compilation& c);
void DeclareOperandLabel(Compilation& c);
void DeclareProgramLabel(Compilation& c);

// Appends a GOTO/GOSUB reference to `name` whose address bytes lie at
// `position`, with the line and file being read. When the table is full it
// sets ErrorText and returns false.
bool AddLabelReference(Compilation& c, std::string_view name, uint32_t position);

// Called by the END/RET handler.
void CountEnd(Compilation& c);

// Messages of full tables and refused numbers.
inline constexpr const char* kOperandLabelsFull = "Too many operand labels (Max 20000)";
inline constexpr const char* kProgramLabelsFull = "Too many program labels (Max 10000)";
inline constexpr const char* kReferencesFull = "Too many GOTO/GOSUB (Max 10000)";
