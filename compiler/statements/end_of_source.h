#pragma once
// The steps that run once the whole source is read.
#include <string>
#include <vector>

struct Compilation;

// The end-of-source steps in order: message table, open JMP, GOTO/GOSUB
// patching, END checks. Returns their errors in order, for the error list.
std::vector<std::string> ResolveEndOfSource(Compilation& c);
