#pragma once
// The error list (ProgramName + ".ERR"): its heading, one line per error and
// the statistics block at the end.
#include <cstdint>
#include <string>

#include "compiler/diagnostics/diagnostic.h"
#include "platform/local_clock.h"

class ErrorReport;
struct Compilation;
struct ErrorNote;

// Counts one error and writes its line: the line number padded to the next
// multiple of 14 columns, then the text; a line of an included file gets its
// heading once and "> " before the text. Errors found after the end of the
// source carry the main file's last line number. The report of the error
// names the line being read and, when known, the `column` of the word that
// failed (from 1; 0: not known), with the `note` if one is given; the list
// never shows notes.
void RecordError(Compilation& c, ErrorReport& report, const std::string& text, uint32_t column = 0,
                 const ErrorNote* note = nullptr);

// As RecordError, for an error found once the whole source was read whose
// fault lies at `line` and `column` of the source `file` (a name as the
// tables keep it: the ProgramName or an included file's name): the list
// numbers it as any such error, the report names the place of the fault.
void RecordErrorAt(Compilation& c, ErrorReport& report, const std::string& text, const std::string& file,
                   uint32_t line, uint32_t column);

// The place of the line being read, as reports name it, at `column`.
SourcePlace CurrentPlace(const Compilation& c, const ErrorReport& report, uint32_t column);

// A warning that -Werror makes an error of the compile: counted and listed
// like an error found at the end of the source ("TEXT [-Wname]"), and
// reported as an error at the warning's place.
void RecordWarningAsError(Compilation& c, ErrorReport& report, Diagnostic warning);

// The heading written when the list is created.
std::string ErrorListHeading(const Compilation& c, const LocalTime& now);

// The statistics block that closes the list; it ends with the error count,
// CR LF and an empty line, the tail the IDE reads.
std::string StatisticsBlock(const Compilation& c);

// `number` followed by blanks up to the next multiple of 14 columns.
std::string NumberColumn(uint32_t number);
