#pragma once
// The end of a compile: the statistics block, the "Found N." report, and for
// a program without errors the object, label and listing files, committed in
// an order that keeps every earlier file safe.
#include <string>

#include "compiler/model/compile_options.h"

class CrossReference;
class ErrorReport;
struct Compilation;

// `base` is the name the program's files are opened through (ProgramName,
// or its last part once the run works in the program's folder). The report
// has an environment. `xref`, when there is one, is written as the
// cross-reference file.
CompileResult FinishCompile(Compilation& c, ErrorReport& report, const std::string& base,
                            const CrossReference* xref = nullptr);
