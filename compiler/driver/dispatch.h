#pragma once
// Hands one scanned statement to its instruction handler or declaration.
struct Compilation;

// Runs the statement in c.stmt; it ends with StatementCode or ErrorText set.
void DispatchStatement(Compilation& c);
