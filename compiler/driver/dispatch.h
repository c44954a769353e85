#pragma once
// Hands one scanned statement to its instruction handler or declaration.
struct Compilation;

// Runs the statement in c.stmt; it ends with StatementCode set or a failure in its effects.
void DispatchStatement(Compilation& c);
