#pragma once
// Declaration lines (operand labels, program labels, text lines) and the
// bookkeeping of GOTO/GOSUB references and END. Each Declare* function is
// called by the dispatch like a handler: it ends with StatementCode or
// ErrorText set, and its labels and texts in the statement's effects.
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/symbols/label_tables.h"

struct Compilation;

void DeclareText(Compilation& c);
void DeclareOperandLabel(Compilation& c);
void DeclareProgramLabel(Compilation& c);

// Records a GOTO/GOSUB reference to `name` whose address bytes lie at
// `position`, with the line and file being read, in the statement's effects.
// When the table has no room for it, sets ErrorText and returns false.
bool AddLabelReference(Compilation& c, std::string_view name, uint32_t position);

// Called by the END/RET handler.
void CountEnd(Compilation& c);

// Messages of full tables, each naming its table's capacity.
inline const std::string kOperandLabelsFull =
    "Too many operand labels (Max " + std::to_string(OperandLabelTable::kCapacity) + ")";
inline const std::string kProgramLabelsFull =
    "Too many program labels (Max " + std::to_string(ProgramLabelTable::kCapacity) + ")";
inline const std::string kReferencesFull =
    "Too many GOTO/GOSUB (Max " + std::to_string(LabelReferenceTable::kCapacity) + ")";
