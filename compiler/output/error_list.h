#pragma once
// The error list (ProgramName + ".ERR"): its heading, one line per error and
// the statistics block at the end.
#include <cstdint>
#include <string>

#include "platform/local_clock.h"

class ErrorReport;
struct Compilation;

// Counts one error and writes its line: the line number padded to the next
// multiple of 14 columns, then the text; a line of an included file gets its
// heading once and "> " before the text. Errors found after the end of the
// source carry the main file's last line number.
void RecordError(Compilation& c, ErrorReport& report, const std::string& text);

// The heading written when the list is created.
std::string ErrorListHeading(const Compilation& c, const LocalTime& now);

// The statistics block that closes the list; it ends with the error count,
// CR LF and an empty line, the tail the IDE reads.
std::string StatisticsBlock(const Compilation& c);

// `number` followed by blanks up to the next multiple of 14 columns.
std::string NumberColumn(uint32_t number);
