#pragma once
// The compile loop: the source read line by line (with one included file at
// a time), each statement scanned, dispatched and placed, then the
// end-of-source steps and the output files.
#include "compiler/model/compile_options.h"
#include "compiler/output/compile_environment.h"

// The compile of one program, for the flat and the banked model alike:
// 0 without errors and with every output file written, 2 when the progress
// window was closed, 3 after errors or a fatal failure (a box was shown).
CompileResult RunCompile(const CompileOptions& options, CompileEnvironment& env);

// The loop alone, with the environment as given: RunCompile puts the
// readers of the tool files that follow the statements (the annotated
// listing) before the environment's observer, outside the loop, so that a
// compile without them runs the loop's code as it is.
CompileResult RunCompileLoop(const CompileOptions& options, CompileEnvironment& env);
