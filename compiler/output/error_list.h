#pragma once
// The error list (ProgramName + ".ERR"): its heading, one line per error and
// the statistics block at the end.
#include <cstdint>
#include <string>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/output/error_report.h"
#include "platform/local_clock.h"

struct Compilation;
struct DiagnosticNote;

// Counts one error and writes its line: the line number padded to the next
// multiple of 14 columns, then the text; a line of an included file gets its
// heading once and "> " before the text. Errors found after the end of the
// source carry the main file's last line number. The report of the error
// names the line being read and, when known, the `column` of the word that
// failed (from 1; 0: not known), with the `note` if one is given; the list
// never shows notes.
void RecordError(Compilation& c, ErrorReport& report, const std::string& text, uint32_t column = 0,
                 const DiagnosticNote* note = nullptr);

// As RecordError, for an error found once the whole source was read whose
// fault lies at `line` and `column` of the source `file` (a name as the
// tables keep it: the ProgramName or an included file's name): the list
// numbers it as any such error, the report names the place of the fault.
// `whole_text`, when given, is reported instead of the list's text, which
// cuts a name short.
void RecordErrorAt(Compilation& c, ErrorReport& report, const std::string& text, const SourcePlace& at,
                   const std::string& whole_text = {});

// The place of the line being read, as reports name it, at `column`.
SourcePlace CurrentPlace(const Compilation& c, const ErrorReport& report, uint32_t column);

// A warning that -Werror makes an error of the compile: counted and listed
// ("TEXT [-Wname]") at the line of the statement it stands on, numbered as
// the list numbers the errors of that file (an included file's line under
// its INCLUDE heading), and reported as an error at the warning's place.
void RecordWarningAsError(Compilation& c, ErrorReport& report, Diagnostic warning);

// A fatal failure that ends the run while the list is open: counted and
// listed as its last error, so that the list never ends on a count of 0.
// It is not reported at a place: the run's box says it.
void ListFatalFailure(Compilation& c, ErrorReport& report, const std::string& text);

// The included file that the report names `shown`, as ErrorReport::Includes
// holds it; null for another file. A file included more than once is
// numbered under its first INCLUDE.
const ErrorReport::Included* FindIncluded(const ErrorReport& report, const std::string& shown);

// The heading written when the list is created.
std::string ErrorListHeading(const Compilation& c, const LocalTime& now);

// The statistics block that closes the list; it ends with the error count,
// CR LF and an empty line, the tail the IDE reads.
std::string StatisticsBlock(const Compilation& c);

// `number` followed by blanks up to the next multiple of 14 columns.
std::string NumberColumn(uint32_t number);
