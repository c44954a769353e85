// RunCompile: the compile loop with the readers that only some tool files
// ask for, kept out of the loop's own code.
#include "compiler/driver/compile_loop.h"
#include "compiler/output/annotated_listing.h"

CompileResult RunCompile(const CompileOptions& options, CompileEnvironment& env) {
  if (!options.Tool.Asm) return RunCompileLoop(options, env);
  StatementObserver* const observer = env.Observer;
  ListingReader listing(observer);
  env.Observer = &listing;
  env.Listing = &listing;
  const CompileResult result = RunCompileLoop(options, env);
  env.Observer = observer;
  env.Listing = nullptr;
  return result;
}
